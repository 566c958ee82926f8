#pragma once
// ZoomPreviewWindow: the view finder of the main frame's docking pane 4 ("View Finder"). It draws
// the current document's whole picture fitted into the window, frames the part of the picture the
// image view shows (a black outline with a white one inside it; no frame while the whole picture
// is visible) and lets the user drag that frame to scroll the view. It follows the document
// through the bus: 16 (new current picture) takes the sending document, 9 (the sequence is about to
// be cleared) forgets it; these, 27, 28, 32 (objects added, changed, removed), 54 (the view
// scrolled) and every change of the current picture's palette scale schedule one repaint 500 ms
// later, so a burst of changes costs one repaint. While the frame is dragged the view scrolls and
// both windows repaint at once.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "platform/dravune/ImageTransform.h"
#include "platform/norvaly/PalScaleEventSink.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tessaro {

class ThermoDoc;
class ThermoDocPicturePalScaleEventRelay;
class ThermoView;

class ZoomPreviewWindow : public QWidget, public AppMessageSubscriber, public PalScaleEventSink
{
    Q_OBJECT
public:
    // The delay that merges changes into one repaint.
    static constexpr int kRedrawDelayMs = 500;

    explicit ZoomPreviewWindow(QWidget* parent = nullptr);
    ~ZoomPreviewWindow() override;

    ThermoDoc* GetDocument() const;
    // The document's image view, or null.
    ThermoView* GetView() const;
    // The frame of the visible part, in client coordinates; empty without a document or while the
    // whole picture is visible.
    QRect GetVisibleFrame() const;
    bool IsRedrawPending() const { return m_redrawTimer.isActive(); }
    // The redraw timer's handler: ends the wait and repaints (tests call it directly).
    void OnRedrawTimer();
    bool IsDragging() const { return m_dragging; }

    void OnAppMessage(const AppMessage& message) override;
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetDocument(ThermoDoc* document);
    void ScheduleRedraw();
    void EndDrag();

    QTimer m_redrawTimer;
    ImageTransform m_dragTransform{1000, 1000};
    std::unique_ptr<ThermoDocPicturePalScaleEventRelay> m_paletteRelay; // follows m_document
    QPointer<ThermoDoc> m_document;
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_scrollStart;
};

} // namespace tessaro
