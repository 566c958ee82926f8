#pragma once
// WorkspaceWindow: takes over the MDI area of the main frame (the frame's QMdiArea) by watching
// its events. It replaces the area's sunken edge with a thin border in the visual theme's
// workspace colour, paints the empty workspace in that colour with the product logo at the bottom
// centre, can outline a highlight rectangle, repaints when the application's state changes
// (AppMsg::SequenceCleared, ApplicationModeChanged and ContentLoaded), puts the keyboard focus into the
// current document's view when the empty workspace is clicked, and tells every MDI child when the workspace
// was resized (its message MdiChildFrame::kWorkspaceResizedMessage, posted as
// MdiChildFrame::WorkspaceResizedEventType()). Bus list 1.
//
// The logo is "cmrcl.bmp" in the program's share folder; without it nothing is drawn there.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"

#include <QImage>
#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

namespace tessaro {

class WorkspaceWindow : public QObject, public AppMessageSubscriber
{
    Q_OBJECT
public:
    // The workspace's own message numbers.
    static constexpr int kHighlightRectMessage = 1166;
    static constexpr int kWorkspaceResizedMessage = 1167;
    // Gap between the logo's bottom and the workspace's bottom edge, in pixels.
    static constexpr int kLogoBottomGap = 8;

    // Loads the logo from GetLogoPath().
    WorkspaceWindow();
    // Loads the logo from the file (an empty path or an unreadable file: no logo).
    explicit WorkspaceWindow(const QString& logoPath);
    ~WorkspaceWindow() override;

    // Takes over the MDI area (a previous one is given back first). The area keeps its owner.
    void SubclassWindow(QMdiArea* area);
    // Gives the area back with its own frame.
    void UnsubclassWindow();
    QMdiArea* GetArea() const { return m_area.data(); }

    // True when an active child exists and is maximised.
    bool IsActiveChildMaximized() const;
    // The client size the window would have if its top-level window filled the screen's work area.
    static QSize GetMaximumClientSize(const QWidget& window);

    // Message 1166: with a rectangle (client coordinates) it becomes the outlined highlight; with
    // null the highlight is cleared. The workspace is repainted at once.
    void OnHighlightRect(const QRect* rect);
    const QRect& GetHighlightRect() const { return m_highlight; }

    bool HasLogo() const { return !m_logo.isNull(); }
    const QImage& GetLogo() const { return m_logo; }
    // Where the logo is looked for: "cmrcl.bmp" in the share folder (in a source tree, whose
    // resources folder serves as the share folder, in its "share" folder).
    static QString GetLogoPath();

    // Paints the workspace: background, logo with its edge, highlight outline. client is the
    // workspace's client rectangle; dpi sizes the highlight outline.
    void PaintWorkspace(QPainter& painter, const QRect& client, int dpi) const;
    // The logo's rectangle in a client rectangle: centred horizontally, its bottom kLogoBottomGap
    // pixels above the client's bottom (its top may lie above the client when it is taller).
    QRect GetLogoRect(const QRect& client) const;

    // The widget that gets the focus when the empty workspace is clicked. By default the first
    // view of the main frame's active document; the main frame installs the current image
    // document's view.
    void SetFocusTargetProvider(std::function<QWidget*()> provider) { m_focusTarget = std::move(provider); }

    void OnAppMessage(const AppMessage& message) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int GetBorderWidth() const;
    void ApplyBorder();
    void PaintBorder();
    void PostResizedToChildren();
    void FocusCurrentView();
    void InvalidateWorkspace();

    QPointer<QMdiArea> m_area;
    QImage m_logo;
    QRect m_highlight;
    std::function<QWidget*()> m_focusTarget;
    int m_savedFrameStyle = 0;
    int m_savedLineWidth = 0;
};

} // namespace tessaro
