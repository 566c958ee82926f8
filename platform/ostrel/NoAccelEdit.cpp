/*
 * Claims typing and editing keys for a plain text box before window shortcuts can take them. Qt
 * sends a ShortcutOverride event to the focused widget first; accepting it makes the key arrive as
 * a normal key press.
 */
#include "platform/ostrel/NoAccelEdit.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace tessaro {

NoAccelEdit::NoAccelEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void NoAccelEdit::SetMargins(int left, int right)
{
    setViewportMargins(left, 0, right, 0);
}

bool NoAccelEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && !isReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift and the keypad flag are masked out, so Shift+A or a keypad digit still counts as
        // unmodified.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        const bool editing = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
                             key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) ||
                             key->matches(QKeySequence::Redo) || key->matches(QKeySequence::SelectAll);
        if (modifiers == Qt::NoModifier || editing) {
            // Accepting the override gives the key to the box as an ordinary key press.
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

} // namespace tessaro
