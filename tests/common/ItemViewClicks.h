// Clicking a row of an item view (a list or a grid) as a user does: with the left button at the
// centre of the row's first cell, on the view's viewport.
#pragma once

#include <QAbstractItemView>
#include <QRect>
#include <QTest>

namespace tessaro::test {

// False, and nothing clicked, when the row's first cell is not laid out in the view.
inline bool ClickRow(QAbstractItemView& view, int row)
{
    const QRect cell = view.visualRect(view.model()->index(row, 0));
    if (!cell.isValid())
        return false;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    return true;
}

} // namespace tessaro::test
