#pragma once
// ProcessControlSetupDialog: the "Automation Mode" dialog in which the user configures a
// project's automation: a list of pages (ProcessControlSetupPage) on the left, the selected page
// under a caption line on the right. All pages work on the dialog's one ProcessControlSession.
// The dialog lends the pages its share of the DAQ device pool (acquired on first request, given
// back with the dialog). While it exists the dialog holds the mode's setup token and is the open
// setup dialog (GetOpenDialog), whose session the condition-state probes read.
//
// User-interface thread only.
#include "automation/ProcessControlModeHolders.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <QDialog>

#include <cstdint>
#include <map>
#include <vector>

class QLabel;
class QListWidget;
class QStackedWidget;

namespace tessaro {

class ProcessControlMode;
class ProcessControlSession;
class ProcessControlSetupPage;

class ProcessControlSetupDialog : public QDialog
{
public:
    // The pages work on `session` (not null); `mode` lends the devices.
    ProcessControlSetupDialog(ProcessControlMode& mode, CRefcountPtr<ProcessControlSession> session,
                              QWidget* parent = nullptr);
    ~ProcessControlSetupDialog() override;

    const CRefcountPtr<ProcessControlSession>& GetSession() const { return m_session; }
    // The setup dialog made last of those that still exist, or null.
    static ProcessControlSetupDialog* GetOpenDialog();

    // Appends the page to the list (the dialog takes it over as a child).
    void AddPage(ProcessControlSetupPage* page);
    const std::vector<ProcessControlSetupPage*>& GetPages() const { return m_pages; }
    // Selects the page when it is in the list; otherwise nothing.
    void ShowPage(ProcessControlSetupPage* page);
    ProcessControlSetupPage* GetShownPage() const { return m_shown; }

    // The dialog's share of the DAQ pool (DAQDevicePoolUIHolder::Acquire).
    bool AcquireDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool);
    // Asks every listed page but `except` to add its outputs of the kind.
    void CollectUsedOutputs(const ProcessControlSetupPage* except, int kind,
                            std::map<CString, int>& used) const;

protected:
    // The first show creates the pages and shows the first one.
    void showEvent(QShowEvent* event) override;

private:
    void CreatePages();
    void SelectPage(int index);

    ProcessControlMode& m_mode;
    CRefcountPtr<ProcessControlSession> m_session;
    DAQDevicePoolUIHolder m_daqPool;
    QListWidget* m_list;
    QLabel* m_caption;
    QStackedWidget* m_stack;
    std::vector<ProcessControlSetupPage*> m_pages; // list order; children of the stack
    ProcessControlSetupPage* m_shown = nullptr;
    bool m_pagesCreated = false;
    std::uint32_t m_setupToken = 0; // 0: another setup dialog held the token
};

} // namespace tessaro
