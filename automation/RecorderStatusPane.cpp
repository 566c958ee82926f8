/*
 * Builds and updates the state line and path line that the recorder panes share. Derived panes
 * push new values through ShowState and ShowPath, and the getters read back what is shown. The
 * labels are children of the pane, so Qt deletes them with it.
 */
#include "automation/RecorderStatusPane.h"

#include "app/SharedHelpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

RecorderStatusPane::RecorderStatusPane(QWidget* parent) : QWidget(parent)
{
    m_state = new QLabel(QStringLiteral("Status"), this);
    m_state->setObjectName(QStringLiteral("443"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setAutoFillBackground(true);
    auto* label = new QLabel(TranslateText("TA001967", "Writing to location:").toQString(), this);
    m_path = new QLabel(QString::fromLatin1(NoPath), this);
    m_path->setObjectName(QStringLiteral("417"));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setMinimumWidth(1); // a long path is cut, the pane does not widen for it
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_state);
    m_layout->addWidget(label);
    m_layout->addWidget(m_path);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

RecorderStatusPane::~RecorderStatusPane() = default;

void RecorderStatusPane::InsertLine(QWidget* line)
{
    // Index 1 is the place right under the state line, so a second inserted line would land above
    // the first.
    m_layout->insertWidget(1, line);
}

QString RecorderStatusPane::GetStateText() const
{
    return m_state->text();
}

QString RecorderStatusPane::GetPathText() const
{
    return m_path->text();
}

void RecorderStatusPane::ShowState(const CString& text, const QColor& textColour, const QColor& background)
{
    // The colours are kept beside the palette because the colour getters return these members. The
    // background shows only because the constructor switched on autoFillBackground.
    m_text = textColour;
    m_background = background;
    QPalette palette = m_state->palette();
    palette.setColor(QPalette::WindowText, textColour);
    palette.setColor(QPalette::Window, background);
    m_state->setPalette(palette);
    m_state->setText(text.toQString());
    m_state->update();
}

void RecorderStatusPane::ShowPath(const CString& path)
{
    m_path->setText(path.IsEmpty() ? QString::fromLatin1(NoPath) : path.toQString());
}

} // namespace tessaro
