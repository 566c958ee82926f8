/*
 * Shows the controller's tag in a link and passes edits back to the controller. A click or key
 * press on the link finds the enclosing pane and calls its EditTag. The new text is not drawn
 * there: SetTag notifies the pane, which then refreshes the link. Create registers the pane with
 * both the controller and its mode, and Destroy must undo both before the pane goes away.
 */
#include "automation/FrameTagStatusDialog.h"

#include "app/SharedHelpers.h"
#include "automation/FrameTagController.h"
#include "automation/ProcessControlMode.h"
#include "platform/ostrel/CDialogEnter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tessaro {

namespace {

constexpr double kLinkFontScale = 1.1;

} // namespace

FrameTagStatusDialog::HyperLink::HyperLink(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("745"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Every state of the link in the button-text colour.
    QPalette colours = palette();
    const QColor text = colours.color(QPalette::ButtonText);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::Link, QPalette::LinkVisited}) {
        colours.setColor(role, text);
    }
    setPalette(colours);
    QFont font = QApplication::font(this);
    // Scales the application's font for this widget, for example from 10 to 11 points.
    font.setPointSizeF(font.pointSizeF() * kLinkFontScale);
    font.setBold(true);
    font.setUnderline(true);
    setFont(font);
}

void FrameTagStatusDialog::HyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The release must happen inside the link, so pressing it and dragging off before letting go
    // does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Activate();
}

void FrameTagStatusDialog::HyperLink::keyPressEvent(QKeyEvent* event)
{
    // These keys are consumed here; others go on to QLabel and its normal handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Activate();
        return;
    }
    QLabel::keyPressEvent(event);
}

void FrameTagStatusDialog::HyperLink::Activate()
{
    // Walks up the parent chain, so the link also works when nested deeper inside the pane. With
    // no pane above it, nothing happens.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* pane = dynamic_cast<FrameTagStatusDialog*>(widget)) {
            pane->EditTag();
            return;
        }
}

FrameTagStatusDialog::FrameTagStatusDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameTagStatusDialog"));
}

FrameTagStatusDialog::~FrameTagStatusDialog()
{
    Destroy();
}

bool FrameTagStatusDialog::Create(FrameTagController& controller, QWidget* parent)
{
    if (m_controller)
        return false;
    if (parent)
        setParent(parent);
    // The controller and the link must both be set before ShowTag, which otherwise returns without
    // a text.
    m_controller = &controller;
    m_link = new HyperLink(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_link, 1);
    ShowTag();
    m_controller->GetMode().GetEventSource().AddSink(*this);
    m_controller->GetEventSource().AddSink(*this);
    return true;
}

void FrameTagStatusDialog::Destroy()
{
    // The null controller marks a pane that was never created or is already detached, so there is
    // nothing to unregister.
    if (!m_controller)
        return;
    m_controller->GetEventSource().RemoveSink(*this);
    m_controller->GetMode().GetEventSource().RemoveSink(*this);
    m_controller = nullptr;
}

void FrameTagStatusDialog::ShowTag()
{
    if (!m_link || !m_controller)
        return;
    // Only this copy is trimmed; EditTag offers the tag as it was entered, spaces included.
    CString shown = m_controller->GetTag();
    shown.Trim();
    if (shown.IsEmpty())
        shown = TranslateText("TA001847", "No frame tag");
    m_link->setText(shown.toQString());
    m_link->setToolTip(shown.toQString());
}

void FrameTagStatusDialog::EditTag()
{
    if (!m_controller)
        return;
    CDialogEnter entry(this, TranslateText("TA001786", "Frame Tag"), m_controller->GetTag(), false, false);
    if (entry.exec() == QDialog::Accepted && m_controller)
        m_controller->SetTag(entry.GetText());
}

void FrameTagStatusDialog::OnFrameTagChanged(FrameTagController&)
{
    ShowTag();
}

void FrameTagStatusDialog::OnAutomationModeStarted()
{
    // Calling an empty std::function throws, so a pane without a host hook ignores the mode
    // change.
    if (m_paneVisibility)
        m_paneVisibility(true);
}

void FrameTagStatusDialog::OnAutomationModeStopped()
{
    if (m_paneVisibility)
        m_paneVisibility(false);
}

} // namespace tessaro
