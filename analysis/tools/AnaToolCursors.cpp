/*
 * Looks up a cursor in one shared map and falls back to a Qt standard shape when the map has no
 * entry for the number.
 */
#include "analysis/tools/AnaToolCursors.h"

#include <map>

namespace tessaro {

namespace {

std::map<int, QCursor>& Registered()
{
    // A function-local static is built on first use, so a registration made during static
    // initialisation finds the map ready.
    static std::map<int, QCursor> cursors;
    return cursors;
}

Qt::CursorShape StandIn(int cursorId)
{
    switch (cursorId) {
    case AnaToolCursorConnect:
        return Qt::PointingHandCursor;
    case AnaToolCursorMove:
        return Qt::SizeAllCursor;
    case AnaToolCursorCopy:
        return Qt::DragCopyCursor;
    case AnaToolCursorZoom:
        return Qt::CrossCursor;
    case AnaToolCursorPan:
        return Qt::ClosedHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

QCursor GetAnaToolCursor(int cursorId)
{
    const auto found = Registered().find(cursorId);
    return found != Registered().end() ? found->second : QCursor(StandIn(cursorId));
}

void SetAnaToolCursor(int cursorId, const QCursor& cursor)
{
    Registered()[cursorId] = cursor;
}

} // namespace tessaro
