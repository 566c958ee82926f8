/*
 * Lets the user edit a project's Python start and exit scripts and hands them to the Python
 * controller. The constructor reads the configuration from one settings section and fills two
 * editors from it; from then on the editors hold the current text, and CurrentConfig turns them
 * back into a configuration for both Save and Start. Typing sets a modified flag, and a successful
 * Save clears it. A maker registered with the setup dialog creates the page with the program's
 * controller and mode.
 */
#include "devices/PythonAutomationSetupDialog.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/DeviceAutomationModules.h"
#include "devices/PythonController.h"
#include "platform/bridges/PythonCodeEdit.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace tessaro {

const char* const PythonAutomationSetupDialog::HelpText =
    "Startup script is executed when automation mode starts, exit script - just before automation mode "
    "stops. Use scripts to:\n"
    "   - initialize python environment (set path to your scripts directory, import modules, ...);\n"
    "   - start and stop tasks that will run parallel to the main application (threading or "
    "multiprocessing python modules must be used to run parallel code).";

// The section is settled once here, the caller's or else the current project's, and Save writes to
// the same one. A failed read doesn't stop the page from opening, because the error is reported
// and construction goes on with the local config.
PythonAutomationSetupDialog::PythonAutomationSetupDialog(ProcessControlSetupDialog* dialog,
                                                         PythonController& controller,
                                                         ProcessControlMode& mode,
                                                         CRefcountPtr<SettingsProfile> section)
    : ProcessControlSetupPage(dialog), m_controller(controller), m_mode(mode),
      m_section(section ? std::move(section)
                        : Project::Instance().GetSection(PythonAutomationConfig::SectionName))
{
    setObjectName(QStringLiteral("PythonAutomationSetupDialog"));
    PythonAutomationConfig config;
    try {
        config.Read(*m_section);
    } catch (const CException& e) {
        // A broken record shows empty scripts; saving the page replaces it.
        SettingsProblemLog::Report(PythonAutomationConfig::SectionName, PythonAutomationConfig::ConfigKey,
                                   QStringLiteral("a broken record"), e.GetErrorMessage().toQString(),
                                   QStringLiteral("empty scripts"));
    }

    auto* startLabel = new QLabel(QStringLiteral("Startup script:"), this);
    startLabel->setObjectName(QStringLiteral("6001"));
    m_startScript = new PythonCodeEdit(config.startScript.toQString(), this);
    m_startScript->setObjectName(QStringLiteral("824"));
    auto* exitLabel = new QLabel(QStringLiteral("Exit script:"), this);
    exitLabel->setObjectName(QStringLiteral("601"));
    m_exitScript = new PythonCodeEdit(config.exitScript.toQString(), this);
    m_exitScript->setObjectName(QStringLiteral("825"));
    m_hint = new QLabel(QString::fromUtf8(HelpText), this);
    m_hint->setObjectName(QStringLiteral("265"));
    m_hint->setWordWrap(true);
    m_hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_hint->setForegroundRole(QPalette::PlaceholderText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(startLabel);
    // The stretch factor of 1 gives this editor the spare height; the exit editor below has none
    // and gets a fixed height in ApplyFonts.
    layout->addWidget(m_startScript, 1);
    layout->addWidget(exitLabel);
    layout->addWidget(m_exitScript);
    layout->addWidget(m_hint);

    KeyedDialog::TranslateControls(this);
    ApplyFonts();
    // Connected only now that the editors hold the stored scripts, so filling them doesn't count
    // as an edit. Any later text change in either editor sets the one flag for the whole page.
    for (PythonCodeEdit* edit : {m_startScript, m_exitScript})
        connect(edit, &PythonCodeEdit::textChanged, this, [this] { m_modified = true; });
    m_modified = false;
}

// Needs both editors to exist, as it uses their pointers unchecked.
void PythonAutomationSetupDialog::ApplyFonts()
{
    // The system's fixed-pitch font; Qt scales it for the screen the page is on.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_startScript->setFont(fixed);
    m_exitScript->setFont(fixed);
    // Measured after setFont because the height comes from the new font: eight text lines plus the
    // frame above and below. With a line spacing of 16 and a frame width of 1 that is 16 * 8 + 2 *
    // 1 = 130 pixels.
    m_exitScript->setFixedHeight(m_exitScript->fontMetrics().lineSpacing() * 8 +
                                 2 * m_exitScript->frameWidth());
}

CString PythonAutomationSetupDialog::GetTitle(bool) const
{
    return TranslateText("TA003029", "Python Script");
}

// Reads the editors rather than the section, so edits not yet saved are included.
PythonAutomationConfig PythonAutomationSetupDialog::CurrentConfig() const
{
    PythonAutomationConfig config;
    config.startScript = CString(m_startScript->toPlainText());
    config.exitScript = CString(m_exitScript->toPlainText());
    return config;
}

// The check matters because PythonController::Start throws when it is already running. In that
// case the controller keeps the scripts it was started with, and the editors' text isn't passed
// on.
void PythonAutomationSetupDialog::Start(ProcessControlSession& session)
{
    if (!m_controller.IsRunning())
        m_controller.Start(m_mode, session, CurrentConfig());
}

// False means the write threw: the error is logged, and IsModified goes on returning what it did
// before.
bool PythonAutomationSetupDialog::Save()
{
    try {
        CurrentConfig().Write(*m_section);
    } catch (const CException& e) {
        // The edits stay, and so does the modified flag: the dialog shows the page.
        SystemLog::Instance().Error(e.GetErrorMessage(), CDateTime::GetUTCSystemTime());
        return false;
    }
    m_modified = false;
    return true;
}

// The exit editor's fixed height is a pixel count taken from font metrics, so it has to be
// computed again when the screen's scale changes.
void PythonAutomationSetupDialog::UpdateDpi()
{
    ApplyFonts();
    m_hint->updateGeometry();
}

// The maker captures nothing and fetches the controller and mode when a dialog asks for its page.
// The page gets that dialog as its parent.
void RegisterPythonAutomationSetupPage()
{
    ProcessControlSetupDialog::PageMaker maker;
    maker.startPosition = ProcessControlSetupDialog::StartPython;
    maker.make = [](ProcessControlSetupDialog& dialog) -> ProcessControlSetupPage* {
        return new PythonAutomationSetupDialog(&dialog, GetProgramPythonController(),
                                               ProcessControlMode::Instance());
    };
    ProcessControlSetupDialog::AddPageMaker(ProcessControlSetupDialog::ListPython, std::move(maker));
}

} // namespace tessaro
