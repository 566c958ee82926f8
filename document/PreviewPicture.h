#pragma once
// The picture a preview picture window shows. PreviewPictureBase is a visual picture (a daylight
// photo, the visual picture of a thermogram or a snapshot): a drawable image with the path it came
// from and, when it came from encoded bytes, those bytes. PreviewPictureThermo is an infrared
// picture: a ThermoPicture in its own palette scale. Reference counted.
#include "document/ThermoPicture.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QImage>

#include <memory>

class QPainter;

namespace tessaro {

class CVisualImage;

class PreviewPicture : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The shown image as a plain picture at its own size.
    virtual QImage GetImage() = 0;
    // The path the picture came from (may be empty).
    virtual CString GetPath() const = 0;
    // True for a visual (daylight) picture.
    virtual bool IsVisual() const = 0;
    // The thermal picture of an infrared picture, else null.
    virtual ThermoPicture* GetThermoPicture() { return nullptr; }
    // Draws the picture into `target` at its aspect ratio, `fill` around it.
    virtual void Draw(QPainter& painter, const QRect& target, const QColor& fill) = 0;
    // Width and height of the picture.
    virtual QSize GetSize() = 0;
};

using PreviewPicturePtr = CRefcountPtr<PreviewPicture>;

class PreviewPictureBase : public PreviewPicture
{
public:
    // A picture decoded from encoded bytes (kept for storing it again).
    PreviewPictureBase(std::shared_ptr<const CVisualImage> visual, CString path);
    // A picture without encoded bytes (a snapshot).
    PreviewPictureBase(QImage image, CString path);

    QImage GetImage() override { return m_image; }
    CString GetPath() const override { return m_path; }
    bool IsVisual() const override { return true; }
    void Draw(QPainter& painter, const QRect& target, const QColor& fill) override;
    QSize GetSize() override { return m_image.size(); }

    // The encoded picture, or null for a snapshot.
    const std::shared_ptr<const CVisualImage>& GetVisual() const { return m_visual; }
    // Same encoded picture (or, without one, same pixels) and same path.
    bool IsSame(const PreviewPictureBase& other) const;

private:
    std::shared_ptr<const CVisualImage> m_visual;
    QImage m_image;
    CString m_path;
};

class PreviewPictureThermo : public PreviewPicture
{
public:
    explicit PreviewPictureThermo(CRefcountPtr<ThermoPicture> picture) : m_picture(std::move(picture)) {}

    QImage GetImage() override;
    CString GetPath() const override { return m_picture->GetPath(); }
    bool IsVisual() const override { return false; }
    ThermoPicture* GetThermoPicture() override { return m_picture.Get(); }
    void Draw(QPainter& painter, const QRect& target, const QColor& fill) override;
    QSize GetSize() override { return QSize(m_picture->GetWidth(), m_picture->GetHeight()); }

private:
    CRefcountPtr<ThermoPicture> m_picture;
};

} // namespace tessaro
