#pragma once
// CDialogEnter: a small modal dialog that shows or asks for one text, single- or multi-line,
// optionally read-only. Its size is a base size (for 96 dots per inch) times the two multipliers
// the caller gives. User-interface thread only.
#include "platform/framework/CString.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace tessaro {

class CDialogEnter : public QDialog
{
    Q_OBJECT
public:
    // The base size at 96 dots per inch.
    static constexpr int kBaseWidth = 240;
    static constexpr int kBaseHeight = 80;

    CDialogEnter(QWidget* parent, const CString& caption, const CString& text, bool readOnly, bool multiLine,
                 double widthFactor = 1.0, double heightFactor = 1.0);

    // The text as the dialog holds it now.
    CString GetText() const;
    bool IsReadOnly() const { return m_readOnly; }

private:
    bool m_readOnly;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
};

} // namespace tessaro
