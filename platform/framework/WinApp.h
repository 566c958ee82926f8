#pragma once
// WinApp: the application object over the running QApplication. It brings the program up and down
// (InitInstance, ExitInstance), runs the event loop (Run) and turns every moment the event queue
// drains into an idle pass: OnIdle(count) is called with count 0, 1, 2, ... while no new event
// arrives, until it answers false; then idle work waits until the next event. The application
// object is also the last stop of the frames' command routing.
//
// Create it after the QApplication; only one exists at a time (Current()).
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <vector>

class QTimer;
class QWidget;

namespace tessaro {

class DocTemplate;
class Document;

class WinApp : public QObject, public CommandTarget
{
    Q_OBJECT
public:
    WinApp();
    ~WinApp() override;

    // The application object, or null when none exists.
    static WinApp* Current();

    // Start-up: answer false to end the process before the loop runs. The default answers true.
    virtual bool InitInstance();
    // Shut-down: the process exit code. The default answers the code the loop ended with.
    virtual int ExitInstance();
    // InitInstance, then the event loop, then ExitInstance; the process exit code. When
    // InitInstance fails, the main window (if any) is closed and ExitInstance runs at once.
    int Run();

    // One idle pass. `count` starts at 0 after every event that counts as input and grows by one
    // per call while the queue stays empty. Answer true to be called again. The default refreshes
    // the command states of every top-level frame for count 0 and answers count < 1.
    virtual bool OnIdle(long count);

    // The main window: the event loop ends when it is destroyed (see OnMainWindowDestroyed).
    void SetMainWnd(QWidget* window);
    QWidget* GetMainWnd() const;

    // Called when the main window was destroyed; the default ends the event loop.
    virtual void OnMainWindowDestroyed();

    // Document templates, in the order added; the application owns them.
    DocTemplate* AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    QList<DocTemplate*> GetDocTemplates() const;
    // Opens a file through the first template; null when it failed or no template exists.
    virtual Document* OpenDocumentFile(const CString& path);
    // Asks every document of every template to save its changes; false as soon as one refuses.
    virtual bool SaveAllModified();
    // Closes every document of every template.
    virtual void CloseAllDocuments();

    // Remembers a file in the recent-file list; the default keeps none.
    virtual void AddToRecentFileList(const CString& path);
    // Asks the user for a file name; false when cancelled. The default asks nothing and answers false.
    virtual bool DoPromptFileName(CString& path, const CString& title, bool open);

    // Whether an idle pass is pending in this idle period (for tests and diagnostics).
    bool IsIdleActive() const { return m_idleActive; }
    long GetIdleCount() const { return m_idleCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAboutToBlock();
    void RunIdleStep();
    void RestartIdle();

    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    QPointer<QWidget> m_mainWindow;
    QTimer* m_idleTimer = nullptr; // owned through the QObject parent
    long m_idleCount = 0;
    bool m_idleActive = true;
    bool m_inIdle = false;
    QPoint m_lastMousePos;
    int m_exitCode = 0;
};

} // namespace tessaro
