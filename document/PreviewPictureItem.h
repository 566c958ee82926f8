#pragma once
// The picture items of a preview picture window: what the window can show, each remembering where
// it came from. An infrared item holds a single thermal image; a visual item names a picture file;
// a stored visual item carries the picture's encoded bytes as well (a picture read back from an
// analysed image, whose file may be gone). Items are reference counted and shared between a
// window's list and the code that shows them.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CPreloadImage.h"

#include <QByteArray>

namespace tessaro {

class PreviewPictureWindow;

class PreviewPictureItem : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The item's path: the image's path for an infrared item, the stored path for a visual one.
    virtual CString GetPath() const = 0;
    virtual bool IsVisual() const = 0;
    // Shows the item in the window; false when its picture cannot be loaded.
    virtual bool Show(PreviewPictureWindow& window) = 0;
};

using PreviewPictureItemPtr = CRefcountPtr<PreviewPictureItem>;

class PreviewPictureInfraredItem : public PreviewPictureItem
{
public:
    explicit PreviewPictureInfraredItem(CPreloadImagePtr image) : m_image(std::move(image)) {}
    CString GetPath() const override { return m_image ? m_image->GetPath() : CString(); }
    bool IsVisual() const override { return false; }
    bool Show(PreviewPictureWindow& window) override;

    const CPreloadImagePtr& GetImage() const { return m_image; }
    // The image swapped in by the window's Activate command.
    void SetImage(CPreloadImagePtr image) { m_image = std::move(image); }

private:
    CPreloadImagePtr m_image;
};

class PreviewPictureVisualItem : public PreviewPictureItem
{
public:
    explicit PreviewPictureVisualItem(CString path) : m_path(std::move(path)) {}
    CString GetPath() const override { return m_path; }
    bool IsVisual() const override { return true; }
    bool Show(PreviewPictureWindow& window) override;

private:
    CString m_path;
};

class PreviewPictureVisualStoredItem : public PreviewPictureVisualItem
{
public:
    PreviewPictureVisualStoredItem(CString path, QByteArray bytes)
        : PreviewPictureVisualItem(std::move(path)), m_bytes(std::move(bytes))
    {}
    bool Show(PreviewPictureWindow& window) override;
    const QByteArray& GetBytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// With bytes: a stored visual item over them. Without: a visual item when the path names a picture
// file or a single image that carries a visual picture; else null.
PreviewPictureItemPtr CreateVisualPreviewItem(const CString& path, const QByteArray* bytes = nullptr);
// An infrared item when the path names a readable single image; else null.
PreviewPictureItemPtr CreateInfraredPreviewItem(const CString& path);

} // namespace tessaro
