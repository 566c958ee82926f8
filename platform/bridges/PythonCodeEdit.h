#pragma once
// PythonCodeEdit: the editor of Python code in the automation dialogs: a fixed-pitch font, no line
// wrapping (long lines scroll sideways), Return starts a new line, and Tab (neither Shift nor Alt
// held) inserts four blanks instead of moving the focus. Otherwise a NoAccelEdit.
#include "platform/dravune/NoAccelEdit.h"

namespace tessaro {

class PythonCodeEdit : public NoAccelEdit
{
public:
    explicit PythonCodeEdit(const QString& text, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tessaro
