#include "app/ImageOpeningWaitBox.h"

#include <QProgressDialog>

#include <algorithm>

namespace tessaro {

ProgressDialogWaitBox::ProgressDialogWaitBox(QWidget* parent, bool cancellable)
    : m_parent(parent), m_cancellable(cancellable)
{}

ProgressDialogWaitBox::~ProgressDialogWaitBox()
{
    delete m_dialog.data();
}

void ProgressDialogWaitBox::BeginWait(const CString& text)
{
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setObjectName(QStringLiteral("BufferingWaitBox"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setAutoClose(true);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(300);
        m_dialog->setRange(0, 100);
        if (!m_cancellable)
            m_dialog->setCancelButton(nullptr);
    }
    m_dialog->reset();
    m_dialog->setLabelText(text.toQString() + QStringLiteral("..."));
    m_dialog->setValue(0);
}

bool ProgressDialogWaitBox::UpdateWait(int percent)
{
    if (!m_dialog)
        return true;
    const bool cancelled = m_dialog->wasCanceled();
    if (percent >= 100) {
        // The wait is over, cancelled or not: the box goes and its pending show (the dialog
        // shows itself after its minimum duration) is called off, so that it never stays over
        // the main window.
        m_dialog->reset();
        return !cancelled;
    }
    if (cancelled)
        return false;
    // A window-modal progress dialog handles its events (the cancel button) while it is set.
    m_dialog->setValue(std::max(percent, 0));
    return !m_dialog->wasCanceled();
}

} // namespace tessaro
