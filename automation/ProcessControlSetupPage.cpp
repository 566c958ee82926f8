/*
 * Gives pages neutral defaults, so one without input checks or outputs overrides neither hook.
 */
#include "automation/ProcessControlSetupPage.h"

#include <QKeyEvent>

namespace tessaro {

ProcessControlSetupPage::ProcessControlSetupPage(ProcessControlSetupDialog* dialog, QWidget* parent)
    : QWidget(parent), m_dialog(dialog)
{}

bool ProcessControlSetupPage::CanStart(ProcessControlSession&)
{
    return true;
}

// Leaves the map untouched, so counts from other pages stand.
void ProcessControlSetupPage::CollectUsedOutputs(int, std::map<CString, int>&) const {}

void ProcessControlSetupPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Acceptance stops propagation; QWidget's handler would ignore the key and pass it to the
        // parent.
        event->accept(); // neither OK nor Cancel of the dialog
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace tessaro
