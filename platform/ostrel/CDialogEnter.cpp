#include "platform/ostrel/CDialogEnter.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tessaro {

CDialogEnter::CDialogEnter(QWidget* parent, const CString& caption, const CString& text, bool readOnly,
                           bool multiLine, double widthFactor, double heightFactor)
    : QDialog(parent), m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("CDialogEnter"));
    setWindowTitle(caption.toQString());
    auto* layout = new QVBoxLayout(this);
    if (multiLine) {
        m_lines = new QPlainTextEdit(this);
        m_lines->setPlainText(text.toQString());
        m_lines->setReadOnly(readOnly);
        layout->addWidget(m_lines, 1);
    } else {
        m_line = new QLineEdit(this);
        m_line->setText(text.toQString());
        m_line->setReadOnly(readOnly);
        layout->addWidget(m_line);
    }
    // A read-only text only needs to be closed.
    auto* buttons = new QDialogButtonBox(
        readOnly ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const int dpi = parent ? parent->logicalDpiX() : logicalDpiX();
    resize(static_cast<int>(kBaseWidth * widthFactor) * dpi / 96,
           static_cast<int>(kBaseHeight * heightFactor) * dpi / 96);
}

CString CDialogEnter::GetText() const
{
    return CString(m_lines ? m_lines->toPlainText() : m_line->text());
}

} // namespace tessaro
