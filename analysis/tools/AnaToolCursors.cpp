#include "analysis/tools/AnaToolCursors.h"

namespace tessaro {

namespace {

AnaToolCursorProvider& Provider()
{
    static AnaToolCursorProvider provider = nullptr;
    return provider;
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

QCursor GetAnaToolCursor(int cursorId)
{
    if (AnaToolCursorProvider provider = Provider()) {
        bool found = false;
        QCursor cursor = provider(cursorId, found);
        if (found)
            return cursor;
    }
    return QCursor(StandIn(cursorId));
}

} // namespace tessaro
