#pragma once
// CSubtractView: the view of the image-subtraction window. It shows the first and the second image
// side by side and their difference under the first, each with its name above it. In region mode
// 1 each source image carries a selection with eight grips; the two selections are linked (see
// SubtractRegionTracker) and the difference is computed inside them. While a selection is dragged
// it shows both images interleaved pixel by pixel (a checkerboard) so that they can be aligned.
// The view installs its own menu bar and tool bar in its window and puts the application into
// subtraction mode while it is open.
// Threads: user-interface thread only.
#include "modes/CSDIPreviewView.h"
#include "modes/SubtractRegionTracker.h"
#include "platform/norvaly/PalScaleEventSink.h"

#include <QPointer>

#include <QImage>

namespace tessaro {

class CSubtractDoc;
class ThermoPicture;

class CSubtractView : public CSDIPreviewView, public PalScaleEventSink
{
    Q_OBJECT
public:
    // Drag states: dragging the first image's selection, the second's, idle.
    static constexpr int DragFirst = 0;
    static constexpr int DragSecond = 1;
    static constexpr int DragIdle = 2;

    explicit CSubtractView(QWidget* parent = nullptr);
    ~CSubtractView() override;

    CSubtractDoc* GetDocument() const;
    SubtractRegionTracker* GetActiveTracker() const { return m_activeTracker; }
    int GetDragState() const { return m_dragState; }

    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* hintObject) override;
    void OnDraw(QPainter& painter) override;
    void OnCloseView() override;
    PalScaleFrontEnd* GetPalScaleFrontEnd() override;
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

    // The designed mouse and key handlers at view points (the Qt events delegate to them).
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp();
    void OnRButtonDown(const QPoint& point);
    void OnKeyDown(int key);
    void OnKeyUp();

    // Moves the active selection so that its left (horizontal), top (vertical) or both lie as far
    // from its image's edge as its partner's; nothing without an active selection.
    void Align(bool horizontal, bool vertical);

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SubtractRegionTracker* HitTracker(const QPoint& point) const;
    void DrawImageArea(QPainter& painter, int index, const SubtractRect& rect, bool idleSelections);
    void DrawComparisonOverlay(QPainter& painter, const SubtractRect& area);
    void UpdateCursor(const QPoint& point);
    void ShowContextMenuAt(const QPoint& point);
    void ShowScale(int which);

    void OnOpenFirst();
    void OnOpenSecond();
    void OnClear();
    void OnUpdateClear(CmdUI* ui);
    void OnSubtractImage();
    void OnUpdateSubtractImage(CmdUI* ui);
    void OnSubtractArea();
    void OnUpdateSubtractArea(CmdUI* ui);
    void OnSourceScale();
    void OnUpdateSourceScale(CmdUI* ui);
    void OnResultScale();
    void OnUpdateResultScale(CmdUI* ui);
    void OnAlignHorizontal();
    void OnAlignVertical();
    void OnAlignBoth();

    int m_dragState = DragIdle;
    SubtractRegionTracker* m_activeTracker = nullptr; // owned by the document
    QPointer<CSubtractDoc> m_subscribed;              // the document whose scales the view listens to
};

} // namespace tessaro
