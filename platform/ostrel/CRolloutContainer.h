#pragma once
// CRolloutContainer: a vertical stack of collapsible panes ("rollouts"), each holding one window
// of other code. A pane is added once with an id, a title and a style value; it can then be shown
// or hidden, enabled or disabled, expanded (its window shown below its caption) or collapsed (only
// the caption), and popped up (made visible and expanded as asked and scrolled into view, after
// which OnPanePopup tells derived containers what happened). A pane added without a title has no
// caption: its window is always shown while the pane is shown.
//
// The look comes from a rollout styler (IRolloutStyler.h): the caption height, the frame line
// around each pane, the indent of the caption text, the gap between panes, the inner margin around
// each window, the pane and container backgrounds and the caption drawing. Sizes follow the
// container's DPI; after a DPI change UpdateMetrics lays the panes out again. Without a styler
// the library's native rollout styler is used.
//
// Use: construct with the container flags, CreateEx with the parent and the control id (which
// runs OnCreate; a derived container adds its panes there), optionally SetSite with the frame
// that hosts the container, then add panes. The container owns the pane windows once added (they
// become its descendants). Clicking an enabled pane's caption expands or collapses it and tells
// derived containers (OnPaneToggled); the program's own ExpandPane calls do not. A scrolling
// container scrolls up and down only: its minimum width is that of its shown panes and the scroll
// bar, so that the host never cuts a pane's controls at the right edge.
// User-interface thread only.
#include "platform/dravune/RefCount.h"
#include "platform/ostrel/IRolloutStyler.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace tessaro {

class CRolloutContainer : public QWidget
{
    Q_OBJECT
public:
    // Container flags (constructor).
    enum Flag : int
    {
        // The stack scrolls vertically when its panes are taller than the container.
        FlagScroll = 1,
    };
    // Bits of a pane's style value (AddPane).
    enum PaneStyle : unsigned
    {
        // The pane is shown when added; without it the pane starts hidden.
        PaneVisible = 0x10000000u,
        // The pane starts expanded; without it only its caption shows until it is expanded.
        // A pane without a title is always expanded.
        PaneExpanded = 0x00020000u,
    };

    explicit CRolloutContainer(int flags, QWidget* parent = nullptr);
    ~CRolloutContainer() override;

    // Puts the container into `parent` with the control id `id` (object name "Rollout<id>") and
    // runs OnCreate; false when OnCreate answers -1.
    bool CreateEx(QWidget* parent, int id);
    int GetDlgCtrlID() const { return m_id; }
    int GetFlags() const { return m_flags; }

    // The frame that hosts the container (not owned; may be null).
    void SetSite(QWidget* site) { m_site = site; }
    QWidget* GetSite() const { return m_site; }

    // The styler; null goes back to the native rollout styler. Lays the panes out again.
    void SetStyler(CRefcountPtr<IRolloutStyler> styler);
    const CRefcountPtr<IRolloutStyler>& GetStyler() const { return m_styler; }

    // Appends a pane holding `window` below the others. False (and nothing happens) without a
    // window or when the id is taken.
    bool AddPane(int id, QWidget* window, const QString& title, unsigned style);
    // Removes every pane and deletes its window.
    void RemoveAllPanes();
    // The operations on a pane do nothing when no pane has the id.
    void ShowPane(int id, bool show);
    void EnablePane(int id, bool enable);
    void ExpandPane(int id, bool expand);
    // Shows the pane (when `show`) and expands it (when `expand`), scrolls it into view and calls
    // OnPanePopup with whether the pane went from hidden or collapsed to shown and expanded. A
    // container not shown yet scrolls once it is shown and laid out.
    void PopupPane(int id, bool show, bool expand);

    bool HasPane(int id) const;
    bool IsPaneVisible(int id) const;
    bool IsPaneEnabled(int id) const;
    bool IsPaneExpanded(int id) const;
    QString GetPaneTitle(int id) const;
    QWidget* GetPaneWindow(int id) const;
    // The ids of the panes from top to bottom.
    std::vector<int> GetPaneIds() const;
    // The pane's widget (caption, frame and window), for layout queries; null without the pane.
    QWidget* GetPaneWidget(int id) const;
    // The caption height in pixels for the container's DPI (0 for a pane without title).
    int GetCaptionHeight() const;

    // Applies the styler's sizes for the current DPI again (after a DPI change).
    void UpdateMetrics();

    // With FlagScroll: at least as wide as the widest shown pane needs, with room for the vertical
    // scroll bar, since the panes do not scroll sideways.
    QSize minimumSizeHint() const override;

protected:
    // Runs inside CreateEx; -1 makes the creation fail. The default answers 0.
    virtual int OnCreate();
    // After PopupPane: `opened` when the pane became shown and expanded. The default does
    // nothing more (the pane is already in view).
    virtual void OnPanePopup(int id, bool opened);
    // After the user expanded or collapsed the pane by its caption. The default does nothing.
    virtual void OnPaneToggled(int id, bool expanded);
    // A new layout of the panes (a pane shown, hidden or grown) asks the host for a new size.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Scrolls to the pane popped up while the container was hidden.
    void showEvent(QShowEvent* event) override;

private:
    class Pane;
    class Caption;
    Pane* FindPane(int id) const;
    int Metric(int index) const;
    void ScrollToPane(Pane* pane);

    int m_flags;
    int m_id = 0;
    QPointer<QWidget> m_site;
    CRefcountPtr<IRolloutStyler> m_styler;
    QScrollArea* m_scroll = nullptr; // with FlagScroll; owned by the container
    QWidget* m_stack = nullptr;      // the panes' parent; owned by the container or the scroll area
    QVBoxLayout* m_stackLayout = nullptr;
    QPointer<QWidget> m_scrollTarget; // the pane to scroll to once the container is shown
    std::vector<Pane*> m_panes;       // owned by m_stack
};

} // namespace tessaro
