#include "platform/ostrel/CDialogEnter.h"

#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/dravune/PEMessageBox.h"

#include <QDialogButtonBox>
#include <QLineEdit>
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
        m_lines = new NoAccelEdit(this);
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

void CDialogEnter::SetFloatRange(double minimum, double maximum, int precision, int)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_precision = precision;
}

void CDialogEnter::SetSizeMultiplier(double widthFactor, double heightFactor)
{
    const int dpi = parentWidget() ? parentWidget()->logicalDpiX() : logicalDpiX();
    resize(static_cast<int>(kBaseWidth * widthFactor) * dpi / 96,
           static_cast<int>(kBaseHeight * heightFactor) * dpi / 96);
}

double CDialogEnter::InputAsFloat() const
{
    double value = 0.0;
    if (!StringToDouble(GetText(), value))
        return 0.0;
    return value;
}

bool CDialogEnter::IsInputValid() const
{
    if (m_check == CheckNone || m_readOnly)
        return true;
    CString text = GetText();
    text.Trim();
    if (text.IsEmpty())
        return m_check == CheckFloatOrEmpty;
    double value = 0.0;
    return StringToDouble(text, value) && value >= m_minimum && value <= m_maximum;
}

void CDialogEnter::accept()
{
    if (!IsInputValid()) {
        CString message = m_errorMessage;
        if (message.IsEmpty())
            message.Format("Please, enter a number from %g to %g.", m_minimum, m_maximum);
        PEMessageBox(message, PE_MB_OK | PE_MB_ICONWARNING);
        if (m_line)
            m_line->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace tessaro
