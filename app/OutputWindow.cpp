/*
 * Shows log messages as rows of a list widget that is also their only store: counting, reading and
 * copying lines all go to its items. MessageOutput appends a row, drops the oldest ones above the
 * limit and scrolls down. Each row carries its kind, so that ApplyColors can work out its colour
 * again when SetColor changes the pane's colours. New and existing rows follow the same rule: a
 * set text colour wins over the colour of the kind.
 */
#include "app/OutputWindow.h"

#include "platform/framework/CString.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QPalette>
#include <QVBoxLayout>

namespace tessaro {

namespace {
// The kind of a line, kept on its item.
constexpr int kKindRole = Qt::UserRole + 1;
} // namespace

OutputWindow::OutputWindow(QWidget* parent) : QWidget(parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("MessagesWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setFocusPolicy(Qt::ClickFocus);
}

OutputWindow::~OutputWindow() = default;

QString OutputWindow::FormatLine(const CString& text, const CDateTime& localTime,
                                 const CDateTime& localLastTime)
{
    // A message line stands alone: its times carry their dates.
    const auto dateTime = [](const CDateTime& local) {
        return (local.GetDateString(-1) + " " + local.GetTimeString(true)).toQString();
    };
    QString time = dateTime(localTime);
    // A second time is shown only when one is set and differs, so a single message does not show
    // the same time twice.
    if (!localLastTime.IsZero() && localLastTime != localTime)
        time += QStringLiteral(" - ") + dateTime(localLastTime);
    // Both places are filled in one pass, so a "%1" inside the message text stays as it is.
    return QStringLiteral("(%1) %2").arg(time, text.toQString());
}

QColor OutputWindow::KindColor(int kind)
{
    switch (kind) {
    case 1:
        return QColor(176, 96, 0); // warning: dark orange, readable on light and red backgrounds
    case 2:
        return QColor(200, 0, 0); // error: red
    default:
        return QColor(); // information: the palette's text colour
    }
}

QColor OutputWindow::FromColorRef(std::uint32_t value)
{
    // Red is the lowest byte: 0x000000C8 becomes (200, 0, 0). The top byte is ignored.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void OutputWindow::MessageOutput(int kind, const CString& text, const CDateTime& localTime,
                                 const CDateTime& localLastTime)
{
    auto* item = new QListWidgetItem(FormatLine(text, localTime, localLastTime));
    item->setData(kKindRole, kind);
    // On a coloured background (error state) every line takes the given text colour.
    const QColor color = m_textColor.isValid() ? m_textColor : KindColor(kind);
    if (color.isValid())
        item->setForeground(color);
    m_list->addItem(item);
    // takeItem takes the row out of the list and leaves it to the caller, so it must be deleted
    // here.
    while (m_list->count() > kMaxLines)
        delete m_list->takeItem(0);
    m_list->scrollToBottom();
}

void OutputWindow::ShowUp()
{
    if (m_showUp)
        m_showUp();
    else
        show();
    ScrollToEnd();
}

void OutputWindow::ClearOutput()
{
    m_list->clear();
}

void OutputWindow::SetColor(std::uint32_t textColor, std::uint32_t backColor)
{
    // Only the pair resets: text 0 with background 0x000000FF is black on red.
    if (textColor == 0 && backColor == 0) {
        m_textColor = QColor();
        m_backColor = QColor();
    } else {
        m_textColor = FromColorRef(textColor);
        m_backColor = FromColorRef(backColor);
    }
    ApplyColors();
}

void OutputWindow::ApplyColors()
{
    // Starts from the application's palette and not from the list's own, so colours set earlier
    // vanish on a reset.
    QPalette palette = QApplication::palette(m_list);
    if (m_backColor.isValid())
        palette.setColor(QPalette::Base, m_backColor);
    if (m_textColor.isValid())
        palette.setColor(QPalette::Text, m_textColor);
    m_list->setPalette(palette);
    // A row's own foreground wins over the palette, so each row must be set again; an empty brush
    // hands it back to the palette's text colour.
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const QColor color = m_textColor.isValid() ? m_textColor : KindColor(item->data(kKindRole).toInt());
        item->setForeground(color.isValid() ? QBrush(color) : QBrush());
    }
}

void OutputWindow::SetShowUpHandler(std::function<void()> handler)
{
    m_showUp = std::move(handler);
}

void OutputWindow::ScrollToEnd()
{
    m_list->scrollToBottom();
}

int OutputWindow::GetLineCount() const
{
    return m_list->count();
}

QString OutputWindow::GetLineText(int line) const
{
    // item() answers null for a row out of range, which gives an empty text here and -1 in
    // GetLineKind.
    const QListWidgetItem* item = m_list->item(line);
    return item ? item->text() : QString();
}

int OutputWindow::GetLineKind(int line) const
{
    const QListWidgetItem* item = m_list->item(line);
    return item ? item->data(kKindRole).toInt() : -1;
}

void OutputWindow::CopySelection() const
{
    QStringList lines;
    // Walking the rows keeps the copied text in display order, whatever order they were selected
    // in. With nothing selected the clipboard keeps its content.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            lines.append(m_list->item(i)->text());
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void OutputWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tessaro
