/*
 * Creates one of two editors, QLineEdit or NoAccelEdit, and leaves the other pointer null; GetText
 * hides that choice from the rest of the class. OK leads to accept, which asks IsInputValid and
 * closes the dialog only when the text passes. Check, range and error message are therefore to be
 * set before the user can press OK; until then no check is made.
 */
#include "platform/ostrel/CDialogEnter.h"

#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/dravune/PEMessageBox.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QScreen>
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
    // QDialog::accept is virtual, so this connection reaches the override below and its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    SetSizeMultiplier(widthFactor, heightFactor);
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
    const QWidget* parent = parentWidget();
    const int dpi = parent ? parent->logicalDpiX() : logicalDpiX();
    // The factor is applied and cut to whole pixels before the scaling by resolution: factor 1.5
    // at 144 dots per inch gives 360, then 360 * 144 / 96 = 540 pixels wide.
    QSize size(static_cast<int>(kBaseWidth * widthFactor) * dpi / 96,
               static_cast<int>(kBaseHeight * heightFactor) * dpi / 96);
    // Large factors may ask for more than the screen offers: the dialog is kept within the screen's
    // free area together with the window frame (which the parent's window shows, when it has one),
    // so that its buttons can always be reached.
    if (const QScreen* screen = parent ? parent->screen() : this->screen()) {
        const QWidget* frameOwner = parent ? parent->window() : nullptr;
        const QSize frame = frameOwner && frameOwner->isVisible()
                                ? frameOwner->frameGeometry().size() - frameOwner->geometry().size()
                                : QSize();
        // Width and height are limited separately, so the proportions may change: 240 x 600 within
        // 1000 x 560 becomes 240 x 560.
        size = size.boundedTo(screen->availableGeometry().size() - frame);
    }
    resize(size);
}

double CDialogEnter::InputAsFloat() const
{
    double value = 0.0;
    // A typed 0 and an unreadable text give the same answer; IsInputValid with CheckFloat tells
    // them apart.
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
    // Trimming comes first, so a text of blanks counts as empty: it passes CheckFloatOrEmpty and
    // fails CheckFloat.
    if (text.IsEmpty())
        return m_check == CheckFloatOrEmpty;
    double value = 0.0;
    // Both limits are included: with a range of 0 to 100, "100" passes and "100.5" does not. The
    // precision plays no part.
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
