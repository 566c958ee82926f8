/*
 * Builds one of two editors over the same parameter text, a single line for a call or a code edit
 * for any other kind, and passes the full text to the callback on each change. Exactly one of
 * m_line and m_script is non-null after construction, and the later methods pick the edit by
 * testing m_line.
 */
#include "automation/PythonActionDialog.h"

#include "automation/ActionRoutinePython.h"
#include "platform/bridges/PythonCodeEdit.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessaro {

PythonActionDialog::PythonActionDialog(int kind, const CString& text,
                                       std::function<void(const CString&)> changed, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_hint(new QLabel(this)), m_message(new QLabel(this)),
      m_changed(std::move(changed))
{
    setObjectName(kind == PythonActionCall ? QStringLiteral("PythonActionDialog435")
                                           : QStringLiteral("PythonActionDialog436"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(kind == PythonActionCall ? QStringLiteral("Call python function:")
                                                      : QStringLiteral("Run python script:"),
                             this);
    layout->addWidget(label);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (kind == PythonActionCall) {
        m_line = new QLineEdit(text.toQString(), this);
        m_line->setObjectName(QStringLiteral("script"));
        m_line->setFont(fixed);
        m_line->setPlaceholderText(QStringLiteral("module.function"));
        label->setBuddy(m_line);
        layout->addWidget(m_line);
        // Connected after the edit got its initial text, so building the page does not report a
        // change. The callback may be empty.
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& now) {
            if (m_changed)
                m_changed(CString(now));
        });
    } else {
        m_script = new PythonCodeEdit(text.toQString(), this);
        m_script->setObjectName(QStringLiteral("script"));
        label->setBuddy(m_script);
        layout->addWidget(m_script, 1);
        // This signal carries no text, so the handler reads the edit back through GetText, which
        // takes m_script because m_line stays null in this branch.
        connect(m_script, &QPlainTextEdit::textChanged, this, [this] {
            if (m_changed)
                m_changed(GetText());
        });
    }
    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setWordWrap(true);
    m_hint->setText(GetPythonActionHint(kind).toQString());
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_hint);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    // Hidden until ShowProblem supplies a text, so the empty label takes no room in the layout.
    m_message->hide();
    layout->addWidget(m_message);
    if (m_line)
        layout->addStretch(1); // the one-line edit keeps its place under the label
}

CString PythonActionDialog::GetText() const
{
    return CString(m_line ? m_line->text() : m_script->toPlainText());
}

void PythonActionDialog::ShowProblem(const CString& text)
{
    m_message->setText(text.toQString());
    m_message->show();
    if (m_line)
        m_line->setFocus();
    else
        m_script->setFocus();
}

} // namespace tessaro
