/*
 * Supplies the row and background colours a list paints with, either directly or faded. The
 * default styler mixes fixed state colours with the application palette, and the fade styler asks
 * another styler first and blends its answer with the window colour. Both read the palette on each
 * call, so a palette change shows at the next paint.
 */
#include "platform/ostrel/AlarmListControlStyler.h"

#include "platform/ostrel/AlarmListControlDataSource.h"

#include <QApplication>
#include <QPalette>

namespace tessaro {

namespace {

// Halfway between the two colours, channel by channel.
QColor Mixed(const QColor& a, const QColor& b)
{
    // Integer division rounds down: 255 and 240 give 247. Alpha is not carried over, so the result
    // is opaque.
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

AlarmListItemStyle AlarmListControlDefaultStyler::GetItemStateStyle(int state) const
{
    const QPalette palette = QApplication::palette();
    const QColor white(255, 255, 255);
    switch (state) {
    case AlarmListItemUndefined:
        return {palette.color(QPalette::Base), palette.color(QPalette::PlaceholderText)};
    case AlarmListItemNeutral:
        return {palette.color(QPalette::Base), palette.color(QPalette::Text)};
    case AlarmListItemOn:
        return {QColor(46, 139, 87), white};
    case AlarmListItemOff:
        return {QColor(112, 112, 112), white};
    case AlarmListItemActive:
        return {QColor(230, 160, 30), QColor(0, 0, 0)};
    case AlarmListItemAlarm:
        return {QColor(200, 30, 30), white};
    // Takes in the plain state as well as numbers outside the enumeration.
    default:
        return {palette.color(QPalette::Base), palette.color(QPalette::Text)};
    }
}

QColor AlarmListControlDefaultStyler::GetBackgroundColor() const
{
    return QApplication::palette().color(QPalette::Base);
}

AlarmListItemStyle AlarmListControlFadeStyler::GetItemStateStyle(int state) const
{
    const QColor window = QApplication::palette().color(QPalette::Window);
    const AlarmListItemStyle style = m_base.GetItemStateStyle(state);
    // Text and background both move towards the same colour, so their contrast halves: with a
    // window grey of 240, white on grey 112 becomes 247 on 176.
    return {Mixed(style.back, window), Mixed(style.text, window)};
}

QColor AlarmListControlFadeStyler::GetBackgroundColor() const
{
    return Mixed(m_base.GetBackgroundColor(), QApplication::palette().color(QPalette::Window));
}

} // namespace tessaro
