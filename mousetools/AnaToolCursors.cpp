/*
 * Finds a cursor by id: a registered maker supplies it, otherwise a standard Qt shape does.
 */
#include "mousetools/AnaToolCursors.h"

#include "platform/dravune/KeyedRegistry.h"

namespace tessaro {

namespace {

// Makers are entered during static initialisation of other source files, so the registry is built
// at its first use and not in an order that depends on linking.
KeyedRegistry<AnaToolCursorMaker, int>& CursorMakers()
{
    static KeyedRegistry<AnaToolCursorMaker, int> registry("Mouse tool cursor");
    return registry;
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

bool AddAnaToolCursor(int cursorId, AnaToolCursorMaker maker)
{
    return CursorMakers().Add(cursorId, std::move(maker));
}

std::vector<int> GetAnaToolCursorIds()
{
    return CursorMakers().GetKeys();
}

QCursor GetAnaToolCursor(int cursorId)
{
    // The maker runs on every call; nothing is cached here, so keeping a finished cursor is up to
    // the maker.
    if (const AnaToolCursorMaker maker = CursorMakers().Find(cursorId))
        return maker();
    return QCursor(StandIn(cursorId));
}

} // namespace tessaro
