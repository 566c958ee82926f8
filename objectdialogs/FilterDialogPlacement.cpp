/*
 * Moves a dialog next to a given rectangle, or centres it when there is none, and then pulls it
 * back inside the available screen area.
 */
#include "objectdialogs/FilterDialogPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tessaro {

void PlaceFilterDialog(QWidget& dialog, const QRect* placement)
{
    // The dialog takes its final size first, since the position below is worked out from it.
    dialog.adjustSize();
    const QSize size = dialog.frameGeometry().size().expandedTo(dialog.size());
    QWidget* parent = dialog.parentWidget();
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    QPoint position;
    if (placement && !placement->isEmpty()) {
        // The right side wins when the dialog fits there, even if the left has more room. With a
        // screen of 0 to 1919, a rectangle from 300 to 1500 and a width of 450, roomRight is 419:
        // too narrow, but more than the 300 on the left, so x is 1501.
        const int roomRight = available.right() - placement->right();
        const int roomLeft = placement->left() - available.left();
        const int x = roomRight >= size.width() || roomRight >= roomLeft ? placement->right() + 1
                                                                         : placement->left() - size.width();
        position = QPoint(x, placement->top());
    } else if (parent) {
        const QRect frame = parent->window()->frameGeometry();
        position = frame.center() - QPoint(size.width() / 2, size.height() / 2);
    } else {
        position = available.center() - QPoint(size.width() / 2, size.height() / 2);
    }
    // Clamping turns that 1501 into 1469. The inner max keeps the upper bound from falling below
    // the lower one, which std::clamp requires; a dialog wider than the screen starts at its left
    // edge.
    position.setX(std::clamp(position.x(), available.left(),
                             std::max(available.left(), available.right() - size.width())));
    position.setY(std::clamp(position.y(), available.top(),
                             std::max(available.top(), available.bottom() - size.height())));
    dialog.move(position);
}

} // namespace tessaro
