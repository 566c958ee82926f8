/*
 * Sets up the text editor for Python code and handles the Tab key before the base class sees it.
 */
#include "platform/bridges/PythonCodeEdit.h"

#include <QFontDatabase>
#include <QKeyEvent>

namespace tessaro {

PythonCodeEdit::PythonCodeEdit(const QString& text, QWidget* parent) : NoAccelEdit(text, parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
}

void PythonCodeEdit::keyPressEvent(QKeyEvent* event)
{
    // Returning without calling the base class keeps a real tab character out of the code, where
    // it could clash with indentation by blanks.
    if (event->key() == Qt::Key_Tab && !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
        insertPlainText(QStringLiteral("    "));
        return;
    }
    NoAccelEdit::keyPressEvent(event);
}

} // namespace tessaro
