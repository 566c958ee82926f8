#pragma once
// CComposeView: the view of the image-composition window. It shows every picture at its canvas
// offset, in the document's order (later pictures over earlier ones), at a zoom of 100 %, 50 % or
// 25 %. The user drags pictures with the mouse or moves the active one with the keys, brings a
// picture to the front by clicking it, deletes the active one with Delete, and picks the zoom in
// the tool bar's zoom box. While the view is open the application is in composition mode.
// Coordinates: logical (image) coordinates are canvas pixels at 100 %; view coordinates are
// logical x zoom / 100 (the scrolling area scrolls the whole view).
// Threads: user-interface thread only.
#include "modes/CSDIPreviewView.h"
#include "modes/ComposedPicture.h"
#include "platform/norvaly/PalScaleEventSink.h"

#include <QPointer>

class QComboBox;

namespace tessaro {

class CComposeDoc;

class CComposeView : public CSDIPreviewView, public PalScaleEventSink
{
    Q_OBJECT
public:
    explicit CComposeView(QWidget* parent = nullptr);
    ~CComposeView() override;

    CComposeDoc* GetDocument() const;
    int GetZoom() const { return m_zoom; }
    QComboBox* GetZoomBox() const { return m_zoomBox; }

    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* hintObject) override;
    void OnDraw(QPainter& painter) override;
    void OnCloseView() override;
    PalScaleFrontEnd* GetPalScaleFrontEnd() override;
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

    // The document's last picture, or null.
    ComposedPicture* GetActivePicture() const;
    // The topmost picture holding the logical point, or null.
    ComposedPicture* HitTestPicture(const QPoint& logical) const;
    void SetZoom(int percent);
    // The stored canvas size and scroll sizes follow the pictures and the zoom.
    void UpdateCanvas();
    // Moves the active picture so that its top-left is the view point plus the drag offset (never
    // negative); a canvas over the largest size is refused with a message.
    void MoveActive(const QPoint& point);

    // The designed mouse and key handlers at view points.
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp();
    void OnRButtonDown(const QPoint& point);
    void OnKeyDown(int key);
    void OnKeyUp(int key);

    QPoint ToLogical(const QPoint& device) const;
    QPoint ToDevice(const QPoint& logical) const;
    QRect ToDevice(const QRect& logical) const;

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Activate(const QPoint& point, bool drag);
    void OnZoomBox();

    ComposedPicture* m_dragged = nullptr; // one of the document's pictures while dragged
    QPoint m_dragOffset;
    int m_zoom = 100;
    QComboBox* m_zoomBox = nullptr;     // owned by the tool bar
    QPointer<CComposeDoc> m_subscribed; // the document whose scales the view listens to
};

} // namespace tessaro
