/*
 * Shows the patrol settings on a setup page and keeps its condition list in step with the
 * session's functions. Start and Save both take their values from the controls through ReadPage,
 * so a start uses what the page shows, saved or not. The session's surrounding reports changed,
 * deleted and renamed functions, and each handler refills the list through FillConditionList.
 * m_filling marks changes made by the code, so that only the user's own edits, or a lost or
 * renamed selection, set m_modified.
 */
#include "devices/PTZAutomationSetupDialog.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "automation/CalvetroActionSurrounding.h"
#include "automation/PTZDeviceLink.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/DeviceAutomationModules.h"
#include "devices/PTZAutomationController.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionConditionPTZ.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The item role that holds a condition's name where the shown text differs from it.
constexpr int NameRole = Qt::UserRole;

} // namespace

PTZAutomationSetupDialog::PTZAutomationSetupDialog(ProcessControlSetupDialog& dialog,
                                                   PTZAutomationController& controller,
                                                   CRefcountPtr<SettingsProfile> section)
    : ProcessControlSetupPage(&dialog), m_controller(controller), m_section(std::move(section)),
      m_session(dialog.GetSession())
{
    setObjectName(QStringLiteral("PTZAutomationSetupDialog"));
    // The section may still be null after this. The page then shows the defaults, and Save reports
    // that it cannot write.
    if (!m_section)
        m_section = Project::Instance().GetSection(PTZAutomationConfig::SectionName);
    CreateControls();
    // Needs the finished controls: their texts are created with a leading text key, such as
    // "TA002403_", for the translation to work on.
    KeyedDialog::TranslateControls(this);
    const PTZAutomationConfig config =
        m_section ? ReadPTZAutomationConfig(*m_section) : PTZAutomationConfig();
    // Setting the list and the hold time raises the same signals as an edit by the user; the flag
    // keeps them from marking the page as modified.
    m_filling = true;
    FillConditionList(config.patrolModeCondition);
    m_holdTime->setValue(config.presetDwellTime);
    m_filling = false;
    // Joined only after the controls are filled, because the handlers read and refill
    // m_conditions.
    if (m_session)
        m_session->GetSurrounding().AddSink(*this);
    m_modified = false;
}

PTZAutomationSetupDialog::~PTZAutomationSetupDialog()
{
    // The session can outlive the page, so its surrounding must not keep a pointer to it.
    if (m_session)
        m_session->GetSurrounding().RemoveSink(*this);
}

void PTZAutomationSetupDialog::CreateControls()
{
    auto* group = new QGroupBox(QStringLiteral("TA002403_Patrol mode"), this);
    group->setObjectName(QStringLiteral("6001"));
    auto* conditionText = new QLabel(QStringLiteral("TA002404_Run when this condition is met:"), group);
    conditionText->setObjectName(QStringLiteral("725"));
    m_conditions = new QComboBox(group);
    m_conditions->setObjectName(QStringLiteral("724"));
    m_conditions->setMinimumContentsLength(24);
    m_holdTime = new QSpinBox(group);
    m_holdTime->setObjectName(QStringLiteral("817"));
    // The limits are those the reader checks, so a hold time saved from this page is not rejected
    // at the next load.
    m_holdTime->setRange(PTZAutomationConfig::MinDwellTime, PTZAutomationConfig::MaxDwellTime);

    auto* grid = new QGridLayout(group);
    grid->addWidget(conditionText, 0, 0, 1, 3);
    grid->addWidget(m_conditions, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("TA002405_Each preset hold time:"), group), 2, 0);
    grid->addWidget(m_holdTime, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("TA000780_s"), group), 2, 2);
    // The empty fourth column takes the spare width, so the number and its unit stay together on
    // the left.
    grid->setColumnStretch(3, 1);
    // The group grows in width with the page.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    connect(m_conditions, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            m_modified = true;
    });
    connect(m_holdTime, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            m_modified = true;
    });
}

CString PTZAutomationSetupDialog::GetTitle(bool /*forList*/) const
{
    return TranslateText("TA002389", "P&T Control");
}

void PTZAutomationSetupDialog::Start(ProcessControlSession& session)
{
    // False means that the device connection does not wait, unlike the automatic start, which
    // passes true. Exceptions go on to the caller.
    m_controller.Start(false, session, ReadPage());
}

bool PTZAutomationSetupDialog::Save()
{
    try {
        // Thrown so that a missing section takes the same way out as a failed write: page shown,
        // message, false.
        if (!m_section)
            throw CCustomException(FormatString("The settings section \"%s\" cannot be written.",
                                                PTZAutomationConfig::SectionName));
        WritePTZAutomationConfig(*m_section, ReadPage());
    } catch (const CException& e) {
        // The page is brought up before the message box opens, so the user sees which settings the
        // error is about. m_modified keeps its value, as nothing was stored.
        if (ProcessControlSetupDialog* dialog = GetSetupDialog())
            dialog->ShowPage(this);
        PEMessageBox(e.GetErrorMessage(), PE_MB_OK | PE_MB_ICONERROR);
        return false;
    }
    m_modified = false;
    return true;
}

PTZAutomationConfig PTZAutomationSetupDialog::ReadPage() const
{
    PTZAutomationConfig config;
    config.patrolModeCondition = GetSelectedCondition();
    config.presetDwellTime = m_holdTime->value();
    return config;
}

CString PTZAutomationSetupDialog::GetSelectedCondition() const
{
    const int index = m_conditions->currentIndex();
    // An empty name counts as no patrol in IsPatrolEnabled, so a list without a selection starts
    // nothing.
    if (index < 0)
        return CString();
    // The constant-false item shows a display name and keeps its real name under NameRole. An item
    // without that role is named by its text.
    const QVariant name = m_conditions->itemData(index, NameRole);
    return CString(name.isValid() ? name.toString() : m_conditions->itemText(index));
}

void PTZAutomationSetupDialog::FillConditionList(const CString& name)
{
    // An empty `name` means "keep the selection". It has to be read now, because refilling the
    // list below loses it.
    const CString selected = name.IsEmpty() ? GetSelectedCondition() : name;
    // The old value is put back at the end instead of false. The constructor calls this with
    // m_filling already true and sets the hold time afterwards; a plain false would let that mark
    // the new page as modified.
    const bool filling = m_filling;
    m_filling = true;
    const ActionConditionSet* set = m_session ? m_session->GetConditionSet() : nullptr;
    if (set)
        PopulateConditions(*m_conditions, *set, selected);
    else
        m_conditions->clear();
    // The head's position conditions are left out (see the header).
    for (int i = set ? m_conditions->count() - 1 : -1; i >= 0; --i) {
        // The loop runs from the last item down, so that removing item 5 moves only items already
        // checked. Without a set it starts at -1 and does not run. Items the set does not know are
        // kept.
        const int found = set->Find(CString(m_conditions->itemText(i)));
        if (found >= 0 && set->Get(found)->GetTypeId() == ActionConditionPTZ::TypeId)
            m_conditions->removeItem(i);
    }
    // The constant-false condition comes first: no patrol.
    m_conditions->insertItem(0,
                             ActionFunctionDisplayName(ActionCondition::ConstFalseConditionName).toQString(),
                             QString::fromUtf8(ActionCondition::ConstFalseConditionName));
    // The item did not exist yet when PopulateConditions was given the selection, so it has to be
    // selected here.
    if (IsSameActionFunction(selected, ActionCondition::ConstFalseConditionName))
        m_conditions->setCurrentIndex(0);
    m_filling = filling;
}

void PTZAutomationSetupDialog::OnQueryFunctionUsers(ActionFunctionSurrounding* /*surrounding*/,
                                                    ActionFunctionUsersRequest& request)
{
    // Answers for the condition selected on the page, which may not be saved yet, so that a
    // function in use here is listed with its user.
    if (IsSameActionFunction(GetSelectedCondition(), request.name))
        request.users.push_back(TranslateText("TA002429", "Patrol mode condition"));
}

void PTZAutomationSetupDialog::OnFunctionChanged(ActionFunctionSurrounding* /*surrounding*/,
                                                 ActionFunction* /*function*/)
{
    FillConditionList(CString());
}

void PTZAutomationSetupDialog::OnFunctionDeleted(ActionFunctionSurrounding* /*surrounding*/,
                                                 const CString& name)
{
    // A patrol whose condition is gone falls back to constant-false, which turns it off.
    // m_modified is set by hand because the change signals are ignored during filling. When
    // another function was deleted, the selection stays and the page does not count as modified.
    if (IsSameActionFunction(GetSelectedCondition(), name)) {
        FillConditionList(CString(ActionCondition::ConstFalseConditionName));
        m_modified = true;
    } else {
        FillConditionList(CString());
    }
}

void PTZAutomationSetupDialog::OnFunctionRenamed(ActionFunctionSurrounding* /*surrounding*/,
                                                 const std::pair<CString, CString>& oldAndNewName)
{
    const auto& [oldName, newName] = oldAndNewName;
    if (oldName.IsEmpty() || newName.IsEmpty() || !IsSameActionFunction(GetSelectedCondition(), oldName))
        return;
    // The new name has to be passed in, since the list still holds the old one and an empty
    // argument would look for that. The stored record has the old name too, hence the modified
    // mark.
    FillConditionList(newName);
    m_modified = true;
}

void PTZAutomationSetupDialog::OnFunctionListChanged(ActionFunctionSurrounding* /*surrounding*/)
{
    FillConditionList(CString());
}

// Registers a maker instead of a page. The check for pan-tilt control and the lookup of the
// program's controller happen each time the maker runs, and a null answer means no page. The place
// in the start order (StartPTZ) is given separately from the place in the list (ListPTZ).
void RegisterPTZAutomationSetupPage()
{
    ProcessControlSetupDialog::PageMaker maker;
    maker.startPosition = ProcessControlSetupDialog::StartPTZ;
    maker.make = [](ProcessControlSetupDialog& dialog) -> ProcessControlSetupPage* {
        if (!IsPTZControlAvailable())
            return nullptr;
        return new PTZAutomationSetupDialog(dialog, GetProgramPTZAutomationController());
    };
    ProcessControlSetupDialog::AddPageMaker(ProcessControlSetupDialog::ListPTZ, std::move(maker));
}

} // namespace tessaro
