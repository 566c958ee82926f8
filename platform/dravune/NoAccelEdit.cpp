/*
 * Claims plain keys and editing sequences for the text box before window shortcuts can take them,
 * and drops mime data that carries no format. event() answers Qt's ShortcutOverride query, which
 * precedes the key press itself; both mime overrides go through HoldsData, so they refuse the same
 * data.
 */
#include "platform/dravune/NoAccelEdit.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>

namespace tessaro {

namespace {

bool HoldsData(const QMimeData* source)
{
    return source && !source->formats().isEmpty();
}

} // namespace

NoAccelEdit::NoAccelEdit(QWidget* parent) : QPlainTextEdit(parent) {}

NoAccelEdit::NoAccelEdit(const QString& text, QWidget* parent) : QPlainTextEdit(text, parent) {}

void NoAccelEdit::SetMargins(int left, int right)
{
    setViewportMargins(left, 0, right, 0);
}

bool NoAccelEdit::event(QEvent* event)
{
    // A read-only box claims nothing here; its keys go straight to the base class.
    if (event->type() == QEvent::ShortcutOverride && !isReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift and the keypad flag are masked out, so Shift+Home or a keypad digit counts as a
        // plain key, while Ctrl+B keeps its Ctrl and goes on to the base class.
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

bool NoAccelEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return HoldsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void NoAccelEdit::insertFromMimeData(const QMimeData* source)
{
    if (HoldsData(source))
        QPlainTextEdit::insertFromMimeData(source);
}

} // namespace tessaro
