#pragma once
// CDialogEnter: a small modal dialog that shows or asks for one text, single- or multi-line,
// optionally read-only. Its size is a base size (for 96 dots per inch) times the two multipliers
// the caller gives, at most the free area of its screen (so that OK and Cancel stay reachable).
// In the multi-line editor Return breaks the line; OK is clicked.
//
// An entry dialog may check a number on OK (SetCheck): the text is read as a decimal number
// (StringToDouble, blanks allowed) that must lie in the range given by SetFloatRange; otherwise
// the error message is shown (exclamation icon) and the dialog stays open. Check CheckFloatOrEmpty
// also accepts an empty text. User-interface thread only.
#include "platform/framework/CString.h"

#include <QDialog>

class QLineEdit;

namespace tessaro {

class NoAccelEdit;

class CDialogEnter : public QDialog
{
    Q_OBJECT
public:
    // The base size at 96 dots per inch.
    static constexpr int kBaseWidth = 240;
    static constexpr int kBaseHeight = 80;

    CDialogEnter(QWidget* parent, const CString& caption, const CString& text, bool readOnly, bool multiLine,
                 double widthFactor = 1.0, double heightFactor = 1.0);

    // What OK checks.
    enum Check : int
    {
        CheckNone = 0,
        CheckFloatOrEmpty = 1, // a number in range, or nothing
        CheckFloat = 2,        // a number in range
    };

    // The text as the dialog holds it now.
    CString GetText() const;
    bool IsReadOnly() const { return m_readOnly; }

    void SetCheck(int check) { m_check = check; }
    int GetCheck() const { return m_check; }
    // The range of accepted numbers and the decimals the caller shows them with (kept for the
    // callers' contract: the entered text is taken as typed).
    void SetFloatRange(double minimum, double maximum, int precision, int reserved);
    double GetFloatMinimum() const { return m_minimum; }
    double GetFloatMaximum() const { return m_maximum; }
    void SetErrorMessage(const CString& text) { m_errorMessage = text; }
    const CString& GetErrorMessage() const { return m_errorMessage; }
    // Replaces the dialog's size by the base size times the factors, within the screen.
    void SetSizeMultiplier(double widthFactor, double heightFactor);
    // The entered number (0 when the text is not one).
    double InputAsFloat() const;
    // Whether the text passes the check (always without one).
    bool IsInputValid() const;

    // Checks the entry first: an entry that fails shows the error message and keeps the dialog open.
    void accept() override;

private:
    bool m_readOnly;
    int m_check = CheckNone;
    double m_minimum = -1.0e300;
    double m_maximum = 1.0e300;
    int m_precision = -1;
    CString m_errorMessage;
    QLineEdit* m_line = nullptr;
    NoAccelEdit* m_lines = nullptr;
};

} // namespace tessaro
