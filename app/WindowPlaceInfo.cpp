/*
 * Converts a window place between memory, a keyed stream and another DPI, and measures how far two
 * places lie apart. Save leaves out zero parameters and Load starts from a zeroed record, so the
 * two have to stay in step: a missing key means 0. Positions are rescaled in integers, loose
 * values in floating point, and both take the main window's DPI when the caller names no target.
 */
#include "app/WindowPlaceInfo.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/WinApp.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tessaro {

namespace {

constexpr std::size_t kPositionBytes = 16;

// The product is formed in 64 bits so that a large coordinate cannot overflow before the division,
// which drops the fraction towards zero: from 96 to 144 DPI, 101 becomes 151 and -5 becomes -7.
std::int32_t ScaleCoordinate(std::int32_t value, int storedDpi, int currentDpi)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * currentDpi / storedDpi);
}

} // namespace

WindowPlaceInfo::Rect WindowPlaceInfo::Rect::FromQRect(const QRect& rect)
{
    // QRect::right() is left + width - 1, so the exclusive edge is built from the width: left 10
    // and width 200 store right 210, not 209.
    return Rect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect WindowPlaceInfo::Rect::ToQRect() const
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

void WindowPlaceInfo::Save(IOStream& out) const
{
    std::array<unsigned char, kPositionBytes> bytes{};
    // Load reads the edges back at byte offsets 0, 4, 8 and 12, so this order is part of the
    // stored format.
    const std::int32_t edges[4] = {position.left, position.top, position.right, position.bottom};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(edges[i], bytes.data() + 4 * i);
    out.WriteBin("position", bytes.data(), bytes.size());
    if (dParam1 != 0.0)
        out.WriteDbl("dParam1", dParam1);
    if (dParam2 != 0.0)
        out.WriteDbl("dParam2", dParam2);
    if (dParam3 != 0.0)
        out.WriteDbl("dParam3", dParam3);
    if (nParam1 != 0)
        out.WriteInt("nParam1", nParam1);
    if (nParam2 != 0)
        out.WriteInt("nParam2", nParam2);
    if (FlagsParam != 0)
        out.WriteInt("FlagsParam", FlagsParam);
}

void WindowPlaceInfo::Load(IIStream& in)
{
    *this = WindowPlaceInfo();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "position") {
            const QByteArray bytes = in.ReadBin();
            // Has to come before the reads below, which take 16 bytes from the buffer without
            // looking at its size.
            in.Check(bytes.size() == static_cast<qsizetype>(kPositionBytes), "a window position of 16 bytes");
            const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
            position.left = qFromLittleEndian<std::int32_t>(data);
            position.top = qFromLittleEndian<std::int32_t>(data + 4);
            position.right = qFromLittleEndian<std::int32_t>(data + 8);
            position.bottom = qFromLittleEndian<std::int32_t>(data + 12);
        } else if (key == "dParam1") {
            dParam1 = in.ReadDbl();
        } else if (key == "dParam2") {
            dParam2 = in.ReadDbl();
        } else if (key == "dParam3") {
            dParam3 = in.ReadDbl();
        } else if (key == "nParam1") {
            nParam1 = in.ReadInt();
        } else if (key == "nParam2") {
            nParam2 = in.ReadInt();
        } else if (key == "FlagsParam") {
            FlagsParam = in.ReadInt();
        } else {
            in.SkipValue();
        }
    }
}

void WindowPlaceInfo::ScaleFromDpi(int storedDpi, int currentDpi)
{
    if (storedDpi <= 0 || currentDpi <= 0)
        return;
    position.left = ScaleCoordinate(position.left, storedDpi, currentDpi);
    position.top = ScaleCoordinate(position.top, storedDpi, currentDpi);
    position.right = ScaleCoordinate(position.right, storedDpi, currentDpi);
    position.bottom = ScaleCoordinate(position.bottom, storedDpi, currentDpi);
}

void WindowPlaceInfo::ScaleFromDpi(int storedDpi)
{
    ScaleFromDpi(storedDpi, GetMainWindowDpi());
}

double WindowPlaceInfo::Distance(const WindowPlaceInfo& a, const WindowPlaceInfo& b)
{
    // Subtracting in 64 bits keeps far-apart 32-bit values from overflowing. A window shifted 10
    // to the right without resizing is 20 away, since its left and right edges both count.
    const auto diff = [](std::int64_t x, std::int64_t y) { return static_cast<double>(std::llabs(x - y)); };
    return diff(a.position.left, b.position.left) + diff(a.position.top, b.position.top) +
           diff(a.position.right, b.position.right) + diff(a.position.bottom, b.position.bottom) +
           diff(a.nParam1, b.nParam1) + diff(a.nParam2, b.nParam2) + std::fabs(a.dParam1 - b.dParam1) +
           std::fabs(a.dParam2 - b.dParam2) + std::fabs(a.dParam3 - b.dParam3);
}

double ScaleValueFromDpi(int storedDpi, double value, int currentDpi)
{
    if (storedDpi <= 0)
        return value;
    return static_cast<double>(currentDpi) * value / static_cast<double>(storedDpi);
}

double ScaleValueFromDpi(int storedDpi, double value)
{
    return ScaleValueFromDpi(storedDpi, value, GetMainWindowDpi());
}

int GetMainWindowDpi()
{
    // The main window comes first because it may stand on a screen whose DPI differs from the
    // primary one's; 96 serves when there is no screen either.
    if (const WinApp* app = WinApp::Current(); app && app->GetMainWnd())
        return app->GetMainWnd()->logicalDpiX();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchX());
    return 96;
}

} // namespace tessaro
