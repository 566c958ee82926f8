#pragma once
// PythonActionDialog: the options page of a Python action. For a call it has a one-line edit for
// the function name ("Call python function:"), for a script a multi-line edit in a fixed-pitch
// font that scrolls sideways and takes Return ("Run python script:"), where Tab inserts four
// blanks. A hint below says where the code comes from and what it is given
// (GetPythonActionHint). Every change of the edit is written into the parameters.
#include "platform/framework/CString.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace tessaro {

class PythonCodeEdit;

class PythonActionDialog : public QWidget
{
public:
    // `changed` receives the whole text after every change.
    PythonActionDialog(int kind, const CString& text, std::function<void(const CString&)> changed,
                       QWidget* parent);

    int GetKind() const { return m_kind; }
    CString GetText() const;
    // Shows why the entry is refused below the edit and focuses the edit.
    void ShowProblem(const CString& text);

    // The controls, by object name: "script" (one of the two edits), "hint", "message" (the
    // refusal, hidden while there is none).
    QLineEdit* LineEdit() const { return m_line; }
    PythonCodeEdit* ScriptEdit() const { return m_script; }
    QLabel* HintLabel() const { return m_hint; }
    QLabel* MessageLabel() const { return m_message; }

private:
    int m_kind;
    QLineEdit* m_line = nullptr;
    PythonCodeEdit* m_script = nullptr;
    QLabel* m_hint;
    QLabel* m_message;
    std::function<void(const CString&)> m_changed;
};

} // namespace tessaro
