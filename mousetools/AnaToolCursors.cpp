#include "mousetools/AnaToolCursors.h"

#include <map>

namespace tessaro {

namespace {

AnaToolCursorProvider& Provider()
{
    static AnaToolCursorProvider provider = nullptr;
    return provider;
}

std::map<int, QCursor>& Registered()
{
    static std::map<int, QCursor> cursors;
    return cursors;
}

Qt::CursorShape StandIn(int cursorId)
{
    switch (cursorId) {
    case AnaCursorConnect:
        return Qt::PointingHandCursor;
    case AnaCursorMove:
        return Qt::SizeAllCursor;
    case AnaCursorCopy:
        return Qt::DragCopyCursor;
    case AnaCursorZoom:
        return Qt::CrossCursor;
    case AnaCursorPan:
        return Qt::ClosedHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

void SetAnaToolCursorProvider(AnaToolCursorProvider provider)
{
    Provider() = provider;
}

void SetAnaToolCursor(int cursorId, const QCursor& cursor)
{
    Registered()[cursorId] = cursor;
}

QCursor GetAnaToolCursor(int cursorId)
{
    if (const auto found = Registered().find(cursorId); found != Registered().end())
        return found->second;
    if (AnaToolCursorProvider provider = Provider()) {
        bool found = false;
        QCursor cursor = provider(cursorId, found);
        if (found)
            return cursor;
    }
    return QCursor(StandIn(cursorId));
}

} // namespace tessaro
