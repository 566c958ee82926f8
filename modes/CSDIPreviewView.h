#pragma once
// CSDIPreviewView: the base of the image-subtraction and image-composition views, and
// CSDIPreviewFrame, the top-level window that holds one of them (with the view's own menu bar and
// tool bar) inside a scrolling area. The view answers the "Close" command by its close operation;
// closing the window does the same, so the document's save prompt always runs first. The base
// close gives the main frame's temperature-scale window back to the current image document and
// takes the window down. While such a view is open the application is in its own mode
// (subtraction or composition); the views set and reset it.
// Threads: user-interface thread only.
#include "platform/framework/FrameWindow.h"
#include "platform/framework/View.h"

#include <QSize>

#include "platform/framework/CommandTarget.h"

#include <initializer_list>

class QMenu;
class QScrollArea;
class QTimer;
class QToolBar;

namespace tessaro {

class DialogTemperatureScale;
class PalScaleFrontEnd;

class CSDIPreviewView : public View
{
    Q_OBJECT
public:
    explicit CSDIPreviewView(QWidget* parent = nullptr);
    ~CSDIPreviewView() override;

    // Closes the view: the temperature-scale window edits the current image document's scale
    // again and the window is taken down. Derived views ask their document first.
    virtual void OnCloseView();
    // The front end whose scale the view's images show.
    virtual PalScaleFrontEnd* GetPalScaleFrontEnd() = 0;

    // The main frame's temperature-scale window, or null (no main frame, or another window).
    static DialogTemperatureScale* GetScaleDialog();
    // Sets the application mode (announced on the bus), when an application object exists.
    static void SetApplicationMode(int mode);

    // One entry of a menu or tool bar the view installs: a command with its text key and English
    // text (and icon resource name for the tool bar); command 0 is a separator.
    struct BarItem
    {
        CommandId id = 0;
        const char* key = nullptr;
        const char* text = nullptr;
        const char* icon = nullptr;
    };
    // Adds a menu of the items to the frame's menu bar.
    QMenu* AddFrameMenu(const char* key, const char* text, std::initializer_list<BarItem> items);
    // Adds a tool bar of the items, docked at the top of the frame; "Close" shows icon and caption.
    QToolBar* AddFrameToolBar(const char* key, const char* text, std::initializer_list<BarItem> items);
    // A pop-up menu of the items, shown at the global point; the chosen command runs.
    void ShowContextMenu(const QPoint& globalPoint, std::initializer_list<BarItem> items);

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;
    // The visible part of the view (the scrolling area's viewport, or the view itself).
    QSize GetClientSize() const;
    // The size the view scrolls over (at least the visible part).
    void SetScrollSizes(const QSize& size);

private:
    void OnClose();
};

class CSDIPreviewFrame : public FrameWindow
{
    Q_OBJECT
public:
    explicit CSDIPreviewFrame(QWidget* parent = nullptr);
    ~CSDIPreviewFrame() override;

    // The view goes into a scrolling area that fills the window.
    void InsertView(std::unique_ptr<View> view) override;
    // Closing the window runs the view's close (which may keep it open).
    bool OnClose() override;
    QScrollArea* GetScrollArea() const { return m_scrollArea; }

private:
    QScrollArea* m_scrollArea = nullptr; // owned by the window
    QTimer* m_updateTimer = nullptr;     // owned by the window; refreshes the bars' command states
};

} // namespace tessaro
