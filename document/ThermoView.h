#pragma once
// ThermoView: the one view of the thermal image document, a scrolling window inside the image
// frame (ThermoFrame). It paints the current picture at the document's zoom, keeps the scroll
// range equal to the zoomed image, fits the zoom to the window on request and reports the pixel
// under the pointer to the frame's status bar.
//
// Every Qt event of the view is offered first to the current mouse tool of the frame's tool set
// (ThermoViewTool::OnWndMsg); when the tool marks it handled, the view's own handling does not run. While
// the view has the keyboard focus, commands go to the current tool first, then to the view's
// ThermoCommandTarget, then to the view's own handlers and the document.
//
// Coordinates: client coordinates are widget pixels; view coordinates are the zoomed image plane
// with the origin at the image's top-left (view = client + scroll position; an image smaller than
// the window is centred, so the scroll position is then negative); image coordinates are
// thermogram pixels, converted through the document's zoom (ThermoDocZoom).
#include "document/ZoomViewport.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/View.h"
#include "platform/norvaly/PalScaleEventSink.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QScrollBar;

namespace tessaro {

class AnaObject;
class CThermo;
class ThermoCommandTarget;
class ThermoDoc;
class ThermoDocPicturePalScaleEventRelay;
class ThermoDocZoom;
class ThermoFrame;
class ThermoPicture;

class ThermoView : public View, public ZoomViewport, public PalScaleEventSink
{
    Q_OBJECT
public:
    // Timer of the delayed fit after resizing (milliseconds after the last size change).
    static constexpr int kFitDelayMs = 200;

    explicit ThermoView(QWidget* parent = nullptr);
    ~ThermoView() override;
    // The view factory of the document template.
    static std::unique_ptr<View> Create();

    ThermoDoc* GetThermoDoc() const;
    // The parent frame when it is a ThermoFrame, else null.
    ThermoFrame* GetThermoFrame() const;
    ThermoCommandTarget& GetCommandTarget() { return *m_commandTarget; }
    // The document's zoom, or null without a document.
    ThermoDocZoom* GetZoom() const;

    // Zoom fitting to the window size.
    void SetFitToWindow(bool fit) override;
    bool IsFitToWindow() const override { return m_fitToWindow; }
    void FitZoomToWindow();
    void SetAutoScroll(bool on) { m_autoScroll = on; }
    bool IsAutoScroll() const { return m_autoScroll; }

    // The document's zoom in whole percent (100 without a document).
    int GetZoomPercent() const;
    // Changes the zoom keeping the image point under `clientPoint` where it is on screen;
    // (-1, -1) stands for the centre of the window.
    void ZoomAround(int percent, QPoint clientPoint = QPoint(-1, -1));

    // ZoomViewport: scrolling (view coordinates of the window's top-left corner) clamped to the
    // scroll range, the size of the image area and the resolution.
    QPoint GetScrollPosition() const override;
    void ScrollToPosition(const QPoint& position) override;
    QSize GetClientSize() const override { return GetViewportRect().size(); }
    int GetDpi() const override { return logicalDpiX(); }
    void LockWindowUpdate(bool lock) override { setUpdatesEnabled(!lock); }

    // Size of the zoomed image (the scroll range).
    QSize GetTotalSize() const { return m_totalSize; }
    // The part of the widget that shows the image (the widget without its scroll bars).
    QRect GetViewportRect() const;

    // Conversions between client, view and image coordinates.
    QPoint Client2View(QPoint point) const { return point + GetScrollPosition(); }
    QPoint View2Client(QPoint point) const { return point - GetScrollPosition(); }
    QRect Client2View(const QRect& rect) const { return rect.translated(GetScrollPosition()); }
    QRect View2Client(const QRect& rect) const { return rect.translated(-GetScrollPosition()); }
    QPoint ViewToImage(QPoint point) const;
    QPoint ImageToView(QPoint point) const;
    QRect ImageToViewRect(const QRect& rect) const;

    // Redraws the marks of analysis objects: for each entry its display rectangle (a null entry
    // stands for the whole image); nothing for an empty list. With redrawNow the window is
    // repainted at once.
    void RefreshObjects(const std::vector<AnaObject*>& objects, bool redrawNow);
    void RefreshObject(AnaObject* object, bool redrawNow);
    // Scrolls so that the view point lies in the window; true when the view scrolled.
    bool EnsureVisible(const QPoint& viewPoint);
    // Scrolls so that the centre of the object's display rectangle lies in the window.
    void EnsureObjectVisible(const AnaObject& object);
    // An object's display rectangle in view coordinates: its image rectangle at the zoom, widened
    // by the room its marks (handles, outline) take at the view's resolution.
    QRect GetObjectViewRect(const AnaObject& object) const;

    // The rubber band a tool drags over the picture, in view coordinates: type 0 a rectangle,
    // 1 a line from the rectangle's top-left to its bottom-right corner. Begin shows it, Change
    // moves it, End takes it away.
    void BeginSelection(const QRect& rect, int type);
    void ChangeSelection(const QRect& rect);
    void EndSelection();
    bool HasSelectionBand() const { return m_bandActive; }
    QRect GetSelectionBand() const { return m_band; }
    int GetSelectionBandType() const { return m_bandType; }

    // Framework.
    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* hintObject) override;
    void OnDraw(QPainter& painter) override;
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    // A change of the current picture's palette or range (through the view's palette relay, which
    // the first update makes): the whole image is painted again at once.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

    // Printing the image page. The view's command target shows both print commands disabled, so
    // print (ID_FILE_PRINT) and print preview (ID_FILE_PRINT_PREVIEW) run only when sent to the
    // view directly. A print job always holds exactly one page.
    // Limits the job to page 1.
    virtual bool SetPrintPageRange(CPrintInfo& info);
    // The job's preparation: the page range, then (unless previewing) the print dialog; false
    // when the user cancels it.
    bool OnPreparePrinting(CPrintInfo& info);
    void OnBeginPrinting(QPainter& painter, CPrintInfo& info);
    // Draws the page into the job's drawing rectangle and ends the job after it.
    void OnPrint(QPainter& painter, CPrintInfo& info);
    void OnEndPrinting(QPainter& painter, CPrintInfo& info);
    // Prints the page on `printer` without asking; false when nothing could be printed.
    bool PrintTo(QPrinter& printer);

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize GetImageSize() const;
    // Sets the scroll range to the zoomed image and lays out the scroll bars.
    void UpdateScrollSizes();
    void LayoutScrollBars();
    void NotifyVisibleAreaChanged();
    void UpdatePixelPanesAt(QPoint clientPoint);
    void StartFitTimer();
    // The client area that the rubber band covers (with room for its pen).
    QRect BandClientRect(const QRect& band) const;
    void OnFilePrint();
    void OnFilePrintPreview();

    std::unique_ptr<ThermoCommandTarget> m_commandTarget;
    std::unique_ptr<ThermoDocPicturePalScaleEventRelay> m_paletteRelay; // follows the document's picture
    QScrollBar* m_hBar = nullptr;                                       // owned through the widget tree
    QScrollBar* m_vBar = nullptr;
    QTimer m_fitTimer;
    QSize m_totalSize;
    QSize m_lastImageSize;
    bool m_fitToWindow = true;
    bool m_autoScroll = true;
    bool m_layingOut = false;
    QRect m_band;
    int m_bandType = 0;
    bool m_bandActive = false;
};

} // namespace tessaro
