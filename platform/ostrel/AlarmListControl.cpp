/*
 * Paints the rows of a data source and repaints when that source reports a change. Nothing is
 * cached: each paint asks the source for the texts and states and the styler for the colours, so a
 * notification only has to mark an area as dirty. All geometry follows from the row height, which
 * depends on the font and the screen's DPI.
 */
#include "platform/ostrel/AlarmListControl.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tessaro {

namespace {

// Space around the texts of a row, at 96 DPI.
constexpr int kRowPadding = 2;
constexpr int kTextIndent = 4;

// Integer arithmetic truncates: 4 pixels become 6 at 144 DPI, while 2 pixels stay 2 at 120 DPI.
int Scaled(const QWidget& widget, int pixels)
{
    return pixels * widget.logicalDpiY() / 96;
}

} // namespace

AlarmListControl::AlarmListControl(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background with this attribute, so paintEvent must cover the whole
    // dirty rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

AlarmListControl::~AlarmListControl()
{
    // Leaves the source's listener list, which would otherwise keep a pointer to a destroyed
    // control.
    SetDataSource(nullptr);
}

bool AlarmListControl::Create(QWidget* parent, int id, const QRect& rect)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    // On failure the control stays a child of the parent but is not shown by this call.
    if (OnCreate() == -1)
        return false;
    show();
    return true;
}

int AlarmListControl::OnCreate()
{
    return 0;
}

void AlarmListControl::SetDataSource(AlarmListControlDataSource* source)
{
    if (m_source == source)
        return;
    // The old source is left before the pointer changes, so the control listens to one source at a
    // time.
    if (m_source)
        m_source->GetEventSource().RemoveSink(*this);
    m_source = source;
    if (m_source)
        m_source->GetEventSource().AddSink(*this);
    update();
}

void AlarmListControl::SetStyler(const AlarmListControlStyler* styler)
{
    m_styler = styler;
    update();
}

const AlarmListControlStyler& AlarmListControl::GetStyler() const
{
    return m_styler ? *m_styler : m_ownStyler;
}

int AlarmListControl::GetRowHeight() const
{
    // A font height of 16 at 96 DPI gives 16 + 2*2 = 20 pixels.
    return fontMetrics().height() + 2 * Scaled(*this, kRowPadding);
}

int AlarmListControl::GetDrawingHeight() const
{
    // A negative item count is treated as an empty list.
    return m_source ? std::max(0, m_source->GetItemCount()) * GetRowHeight() : 0;
}

// The index is not checked against the item count. With rows of 20 pixels, row 3 starts at y = 60.
QRect AlarmListControl::GetRowRect(int index) const
{
    const int height = GetRowHeight();
    return QRect(0, index * height, width(), height);
}

void AlarmListControl::OnAlarmListChange()
{
    update();
}

void AlarmListControl::OnAlarmListItemChange(int index)
{
    update(GetRowRect(index));
}

QSize AlarmListControl::sizeHint() const
{
    return QSize(Scaled(*this, 100), GetDrawingHeight());
}

void AlarmListControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const AlarmListControlStyler& styler = GetStyler();
    // This comes before the source check so that an empty list is painted too.
    painter.fillRect(event->rect(), styler.GetBackgroundColor());
    if (!m_source)
        return;
    const int indent = Scaled(*this, kTextIndent);
    const int count = m_source->GetItemCount();
    for (int i = 0; i < count; ++i) {
        const QRect row = GetRowRect(i);
        // Rows outside the dirty area are not fetched, so a change of one row normally costs one
        // GetItem call.
        if (!row.intersects(event->rect()))
            continue;
        CString name;
        CString text;
        int state = AlarmListItemPlain;
        // A row the source refuses keeps the background colour, and the rows after it do not move
        // up.
        if (!m_source->GetItem(i, name, text, state))
            continue;
        const AlarmListItemStyle plain = styler.GetItemStateStyle(AlarmListItemPlain);
        const AlarmListItemStyle look = styler.GetItemStateStyle(state);
        // The state text sits in a cell of the state's colours on the right; its width fits the
        // text, at most half the row.
        const QString stateText = text.toQString();
        // With an indent of 4, a text 30 pixels wide asks for 46; in a row 80 pixels wide the cell
        // is held to 40.
        const int cellWidth =
            std::min(row.width() / 2, painter.fontMetrics().horizontalAdvance(stateText) + 4 * indent);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1: in a row 200 wide,
        // a cell of 46 covers 154 to 199.
        const QRect cell(row.right() - cellWidth + 1, row.top() + 1, cellWidth, row.height() - 2);
        const QRect nameRect(row.left() + indent, row.top(), row.width() - cellWidth - 2 * indent,
                             row.height());
        // One pixel is left free at the top and bottom, so two pixels of background separate
        // neighbouring rows. The fill spans the whole row, so the state cell must be painted after
        // it.
        painter.fillRect(QRect(row.left(), row.top() + 1, row.width(), row.height() - 2), plain.back);
        painter.setPen(plain.text);
        painter.drawText(
            nameRect, Qt::AlignVCenter | Qt::AlignLeft,
            painter.fontMetrics().elidedText(name.toQString(), Qt::ElideRight, nameRect.width()));
        painter.fillRect(cell, look.back);
        painter.setPen(look.text);
        painter.drawText(cell, Qt::AlignCenter, stateText);
    }
}

} // namespace tessaro
