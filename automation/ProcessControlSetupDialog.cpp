#include "automation/ProcessControlSetupDialog.h"

#include "automation/ActionConditionsSetupDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupPage.h"
#include "automation/UnattendedImageRecorder.h"
#include "automation/UnattendedRecorderSetupDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {
ProcessControlSetupDialog* g_openDialog = nullptr;
} // namespace

ProcessControlSetupDialog::ProcessControlSetupDialog(ProcessControlMode& mode,
                                                     CRefcountPtr<ProcessControlSession> session,
                                                     QWidget* parent)
    : QDialog(parent), m_mode(mode), m_session(std::move(session)), m_daqPool(mode),
      m_list(new QListWidget(this)), m_caption(new QLabel(this)), m_stack(new QStackedWidget(this))
{
    setWindowTitle(QStringLiteral("Automation Mode"));
    setObjectName(QStringLiteral("ProcessControlSetupDialog"));
    // Titles are plain text in the list and the caption: "&" is no mnemonic there.
    m_list->setObjectName(QStringLiteral("pages"));
    m_caption->setObjectName(QStringLiteral("caption"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 2, 1);
    layout->addWidget(m_caption, 0, 1);
    layout->addWidget(m_stack, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { SelectPage(row); });
    m_mode.BeginSetup(m_setupToken);
    g_openDialog = this;
}

ProcessControlSetupDialog::~ProcessControlSetupDialog()
{
    if (g_openDialog == this)
        g_openDialog = nullptr;
    m_mode.EndSetup(m_setupToken);
}

ProcessControlSetupDialog* ProcessControlSetupDialog::GetOpenDialog()
{
    return g_openDialog;
}

void ProcessControlSetupDialog::AddPage(ProcessControlSetupPage* page)
{
    if (!page || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end())
        return;
    m_pages.push_back(page);
    m_stack->addWidget(page);
    m_list->addItem(page->GetTitle(true).toQString());
}

void ProcessControlSetupDialog::showEvent(QShowEvent* event)
{
    if (!std::exchange(m_pagesCreated, true))
        CreatePages();
    QDialog::showEvent(event);
}

void ProcessControlSetupDialog::CreatePages()
{
    AddPage(new ActionConditionsSetupDialog(*this, ActionConditionsSetupDialog::ProgramEnvironment(m_mode)));
    auto* recorderPage = new UnattendedRecorderSetupDialog(*this);
    // Confirming the dialog starts the mode's unattended image recorder with the page's settings.
    recorderPage->SetRecorderStart([this](const ImageRecorderParameters& parameters) {
        m_mode.GetUnattendedImageRecorder().Start(parameters);
    });
    AddPage(recorderPage);
    if (!m_shown)
        SelectPage(0);
}

void ProcessControlSetupDialog::ShowPage(ProcessControlSetupPage* page)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found != m_pages.end())
        SelectPage(int(found - m_pages.begin()));
}

void ProcessControlSetupDialog::SelectPage(int index)
{
    if (index < 0 || index >= int(m_pages.size()))
        return;
    if (m_list->currentRow() != index)
        m_list->setCurrentRow(index); // comes back here through the list's signal
    if (m_shown == m_pages[std::size_t(index)])
        return;
    m_shown = m_pages[std::size_t(index)];
    m_shown->OnPageShown();
    m_caption->setText(QLatin1Char(' ') + m_shown->GetTitle(false).toQString());
    m_stack->setCurrentWidget(m_shown);
}

bool ProcessControlSetupDialog::AcquireDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool)
{
    return m_daqPool.Acquire(pool);
}

void ProcessControlSetupDialog::CollectUsedOutputs(const ProcessControlSetupPage* except, int kind,
                                                   std::map<CString, int>& used) const
{
    for (const ProcessControlSetupPage* page : m_pages)
        if (page != except)
            page->CollectUsedOutputs(kind, used);
}

} // namespace tessaro
