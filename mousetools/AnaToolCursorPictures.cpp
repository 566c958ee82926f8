#include "mousetools/AnaToolCursorPictures.h"

#include "mousetools/AnaToolCursors.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>

#include <map>

// The resource's registration function lives in the global namespace.
static void RegisterAnaToolCursorResources()
{
    Q_INIT_RESOURCE(AnaToolCursorPictures);
}

namespace tessaro {

namespace {

struct CursorPicture
{
    int id;
    const char* file;
    QPoint hotSpot; // in the picture's 32 x 32 grid
    Qt::CursorShape fallback;
};

// The pointer cursors have their hot spot at the arrow's tip; zoom at the lens centre, pan at the
// middle of its arrows.
constexpr CursorPicture kCursorPictures[] = {
    {AnaToolCursorConnect, "connection.svg", {2, 2}, Qt::PointingHandCursor},
    {AnaToolCursorMove, "move.svg", {2, 2}, Qt::SizeAllCursor},
    {AnaToolCursorCopy, "copy.svg", {2, 2}, Qt::DragCopyCursor},
    {AnaToolCursorZoom, "zoom.svg", {12, 12}, Qt::CrossCursor},
    {AnaToolCursorPan, "pan.svg", {16, 16}, Qt::ClosedHandCursor},
};

constexpr int kCursorSize = 32;

void EnsureResourcesRegistered()
{
    static const bool registered = [] {
        RegisterAnaToolCursorResources();
        return true;
    }();
    (void)registered;
}

QCursor MakeCursor(const CursorPicture& picture)
{
    EnsureResourcesRegistered();
    const QIcon icon(QStringLiteral(":/calvetro/cursors/") + QLatin1String(picture.file));
    const QPixmap pixmap = icon.pixmap(QSize(kCursorSize, kCursorSize));
    if (pixmap.isNull())
        return QCursor(picture.fallback);
    return QCursor(pixmap, picture.hotSpot.x(), picture.hotSpot.y());
}

// The cursors made so far (the tools ask on every pointer move). The cache holds pixmaps, so it
// is emptied while the application object still exists.
std::map<int, QCursor>& CursorCache()
{
    static std::map<int, QCursor> cache;
    return cache;
}

void ClearCursorCache()
{
    CursorCache().clear();
}

} // namespace

QCursor GetAnaToolCursorPicture(int cursorId, bool& found)
{
    found = true;
    std::map<int, QCursor>& cache = CursorCache();
    if (const auto cached = cache.find(cursorId); cached != cache.end())
        return cached->second;
    for (const CursorPicture& picture : kCursorPictures) {
        if (picture.id != cursorId)
            continue;
        const QCursor cursor = MakeCursor(picture);
        if (cache.empty())
            qAddPostRoutine(&ClearCursorCache);
        cache.emplace(cursorId, cursor);
        return cursor;
    }
    found = false;
    return QCursor(Qt::ArrowCursor);
}

namespace {

// At start-up every cursor of the picture table gets its maker here.
const bool kMakersRegistered = [] {
    for (const CursorPicture& picture : kCursorPictures) {
        const int id = picture.id;
        AddAnaToolCursor(id, [id] {
            bool found = false;
            return GetAnaToolCursorPicture(id, found);
        });
    }
    return true;
}();

} // namespace

} // namespace tessaro
