/*
 * Lets the user edit one output rule through its property composite and hands back a new rule. The
 * constructor sizes the window, OnInitDialog gives the composite to the inspector, and OnOK has
 * the rule build its successor, which is stored just before the base class closes the dialog.
 */
#include "devices/ActuatorPropsDialog.h"

#include "devices/ActuatorProps.h"
#include "platform/dravune/PEMessageBox.h"

namespace tessaro {

namespace {

// Dialogs of fewer visible properties are a little lower.
constexpr int ShortListRows = 9;

} // namespace

ActuatorPropsDialog::ActuatorPropsDialog(const ActuatorPtr& actuator, std::shared_ptr<ActuatorProps> props,
                                         ActionFunctionSurrounding* surrounding, QWidget* parent,
                                         ShowWarning showWarning)
    : CDialogPropertyInspector(parent), m_actuator(actuator), m_props(std::move(props)),
      m_surrounding(surrounding), m_showWarning(std::move(showWarning))
{
    setObjectName(QStringLiteral("ActuatorPropsDialog"));
    setWindowTitle(actuator->GetTypeDisplayName().toQString());
    // The composite may be null; the count is then 0 and the lower window is used.
    const int visible = m_props ? m_props->GetVisibleCount() : 0;
    SetSizeMultipliers(1.25, visible < ShortListRows ? 1.2 : 1.35);
    SetFirstColumnWidth(50);
}

ActuatorPropsDialog::~ActuatorPropsDialog() = default;

void ActuatorPropsDialog::OnInitDialog()
{
    CDialogPropertyInspector::OnInitDialog();
    SetRootProperty(m_props);
    FocusProperty(0);
}

void ActuatorPropsDialog::OnOK()
{
    if (!m_props)
        return;
    // Pending edits must reach the properties before ApplyProps reads them.
    CommitEdits();
    int index = 0;
    CString message;
    ActuatorPtr result = m_actuator->ApplyProps(*m_props, m_surrounding, index, message);
    if (!result) {
        if (!message.IsEmpty()) {
            if (m_showWarning)
                m_showWarning(message);
            else
                PEMessageBox(message, PE_MB_OK | PE_MB_ICONWARNING);
        }
        // The index starts at 0, so the first property gets the focus unless ApplyProps names
        // another. Returning here skips the base OnOK, which keeps the dialog open.
        FocusProperty(index);
        return;
    }
    m_result = std::move(result);
    CDialogPropertyInspector::OnOK();
}

} // namespace tessaro
