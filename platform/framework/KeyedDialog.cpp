/*
 * Routes the ways a dialog can end through the overridable OnOK and OnCancel, and translates its
 * texts before it first appears. Qt calls accept or reject, these call the handlers, and the
 * default handlers call EndDialog. While EndDialog runs, m_ending sends accept and reject straight
 * to QDialog, so the handlers are not entered a second time.
 */
#include "platform/framework/KeyedDialog.h"

#include "platform/framework/TextTranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace tessaro {

KeyedDialog::KeyedDialog(QWidget* parent) : QDialog(parent) {}

KeyedDialog::~KeyedDialog() = default;

void KeyedDialog::TranslateControls(QWidget* root)
{
    if (!root)
        return;
    auto translate = [](const QString& text) { return TextTranslation::Translate(text); };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren leaves out the root itself, so it is added to have its own title and actions
    // translated.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // Windows, tool bars and docks carry their caption as the window title.
        if (!widget->windowTitle().isEmpty())
            widget->setWindowTitle(translate(widget->windowTitle()));
        // A menu shows its title, not its window title, in the menu bar, so it needs a step of its
        // own.
        if (auto* menu = qobject_cast<QMenu*>(widget))
            menu->setTitle(translate(menu->title()));
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(translate(button->text()));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(translate(label->text()));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(translate(group->title()));
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                tabs->setTabText(i, translate(tabs->tabText(i)));
        if (!widget->toolTip().isEmpty())
            widget->setToolTip(translate(widget->toolTip()));
        const auto actions = widget->actions();
        for (QAction* action : actions)
            action->setText(translate(action->text()));
    }
}

void KeyedDialog::accept()
{
    if (m_ending)
        QDialog::accept();
    else
        OnOK();
}

void KeyedDialog::reject()
{
    if (m_ending)
        QDialog::reject();
    else
        OnCancel();
}

void KeyedDialog::OnInitDialog()
{
    TranslateControls(this);
}

void KeyedDialog::OnOK()
{
    EndDialog(QDialog::Accepted);
}

void KeyedDialog::OnCancel()
{
    EndDialog(QDialog::Rejected);
}

void KeyedDialog::EndDialog(int result)
{
    // Must be set around done: an accept or reject arriving during it would otherwise run OnOK or
    // OnCancel again.
    m_ending = true;
    done(result);
    m_ending = false;
}

void KeyedDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        // Set before the call, so a show event raised inside OnInitDialog, or a later hide and
        // show, does not initialise the dialog again.
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

} // namespace tessaro
