#pragma once
// ProcessControlSetupPage: a page of the automation setup dialog (ProcessControlSetupDialog) that
// edits one project section (conditions, outputs, actions, recorders, ...). All pages of a dialog
// work on the dialog's one ProcessControlSession, so what one page defines the others can use
// before anything is saved. Enter and Escape inside a page do nothing (they do not close the
// dialog).
//
// User-interface thread only.
#include "platform/framework/CString.h"

#include <QWidget>

#include <map>

namespace tessaro {

class ProcessControlSession;
class ProcessControlSetupDialog;

class ProcessControlSetupPage : public QWidget
{
public:
    // Output kinds of CollectUsedOutputs.
    enum OutputKind : int
    {
        DigitalOutputs = 0,
        AnalogOutputs = 1,
    };

    // `dialog` owns the page (null for a page shown on its own).
    explicit ProcessControlSetupPage(ProcessControlSetupDialog* dialog, QWidget* parent = nullptr);

    ProcessControlSetupDialog* GetSetupDialog() const { return m_dialog; }

    // The page's title, for the page list or for the caption.
    virtual CString GetTitle(bool forList) const = 0;
    // Called each time the page becomes the shown one.
    virtual void OnPageShown() {}
    // Checks the page's input before a start (the page may show its own warning).
    virtual bool CanStart(ProcessControlSession& session);
    // Starts the page's module from the page's current settings; errors are thrown as exceptions.
    virtual void Start(ProcessControlSession& session) = 0;
    // Whether the page holds unsaved changes.
    virtual bool IsModified() const = 0;
    // Writes the page's settings into its project section; false when the input is not valid.
    virtual bool Save() = 0;
    // Adds one use for each output of the kind that the page uses.
    virtual void CollectUsedOutputs(int kind, std::map<CString, int>& used) const;
    // Lays out what depends on the screen's resolution again.
    virtual void UpdateDpi() {}

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ProcessControlSetupDialog* m_dialog;
};

} // namespace tessaro
