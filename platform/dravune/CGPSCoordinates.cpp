/*
 * Turns typed latitude and longitude texts into a checked pair of degrees and measures distances
 * between such pairs. Parse sends both texts through ParseCoordinate, which strips the hemisphere
 * letter or sign first and then scans the rest into up to three numbers. The result goes through
 * the two-value constructor, which settles validity once, so IsValid and DistanceTo only read the
 * stored flag. The file-local helpers hold no state beyond a constant table of marks.
 */
#include "platform/dravune/CGPSCoordinates.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace tessaro {

namespace {

// Longer texts are no coordinate (the longest form written is about 20 characters).
constexpr qsizetype kMaxText = 64;

// The marks that may follow degrees, minutes and seconds, by part.
const std::array<QString, 3>& Marks()
{
    // The index in this table is the number of the part, 0 for degrees, 1 for minutes and 2 for
    // seconds; ParseCoordinate compares it with its count, so the order must stay. Each string is
    // a set of alternative single characters, not a sequence.
    static const std::array<QString, 3> marks{QStringLiteral("\u00b0\u00ba"), QStringLiteral("'\u2032"),
                                              QStringLiteral("\"\u2033")};
    return marks;
}

int MarkIndex(QChar c)
{
    for (std::size_t i = 0; i < Marks().size(); ++i)
        if (Marks()[i].contains(c))
            return int(i);
    return -1;
}

bool InRange(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0 &&
           std::fabs(longitude) <= 180.0;
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

CGPSCoordinates::CGPSCoordinates(double latitude, double longitude)
    : m_latitude(latitude), m_longitude(longitude), m_valid(InRange(latitude, longitude))
{}

bool CGPSCoordinates::IsValid() const
{
    return m_valid;
}

bool CGPSCoordinates::Parse(const CString& latitude, const CString& longitude)
{
    // Both texts are read before the object is touched, so a bad longitude does not leave a new
    // latitude behind.
    const std::optional<double> lat = ParseCoordinate(latitude, true);
    const std::optional<double> lon = ParseCoordinate(longitude, false);
    if (!lat || !lon)
        return false;
    *this = CGPSCoordinates(*lat, *lon);
    // No further check is needed: ParseCoordinate has already held the values to 90 and 180, the
    // limits of InRange.
    return true;
}

std::optional<double> CGPSCoordinates::ParseCoordinate(const CString& text, bool latitude)
{
    QString s = text.toQString().trimmed();
    if (s.isEmpty() || s.size() > kMaxText)
        return std::nullopt;

    // The hemisphere letter, at the start or at the end.
    const QString letters = latitude ? QStringLiteral("NS") : QStringLiteral("EW");
    QChar hemisphere;
    if (letters.contains(s.front().toUpper())) {
        hemisphere = s.front().toUpper();
        s = s.mid(1).trimmed();
    } else if (letters.contains(s.back().toUpper())) {
        hemisphere = s.back().toUpper();
        s.chop(1);
        s = s.trimmed();
    }
    bool negative = false;
    // Looked at after the letter is removed, so "N -5" is refused as well as "-5 N".
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        if (!hemisphere.isNull())
            return std::nullopt;
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }

    // Up to three numbers (degrees, minutes, seconds), each with its optional mark, apart by
    // blanks or marks.
    std::array<double, 3> parts{};
    std::size_t count = 0;
    bool fraction = false; // the last number read had decimals
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        if (count == parts.size() || fraction)
            return std::nullopt; // a further part, or one after a part with decimals
        const qsizetype start = i;
        int digits = 0;
        int separators = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                ++digits;
            else if (c == QLatin1Char('.') || c == QLatin1Char(','))
                ++separators;
            else
                break;
            ++i;
        }
        if (digits == 0 || separators > 1)
            return std::nullopt;
        QString number = s.mid(start, i - start);
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        fraction = separators > 0;
        // The mark must touch its number: in "48 °" the blank ends the part and the mark then
        // fails as a number without digits. After a mark the next number may follow directly, as
        // in "48°07'".
        if (i < s.size() && !s[i].isSpace()) {
            if (MarkIndex(s[i]) != int(count))
                return std::nullopt; // another character, or the mark of another part
            ++i;
        }
        parts[count++] = value;
    }
    if (count == 0)
        return std::nullopt;
    if (count >= 2 && parts[1] >= 60.0)
        return std::nullopt;
    if (count == 3 && parts[2] >= 60.0)
        return std::nullopt;
    // Parts not given are still 0. For "48 7 2.28" this is 48 + 7/60 + 2.28/3600 = 48.1173.
    const double magnitude = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    if (!std::isfinite(magnitude) || magnitude > (latitude ? 90.0 : 180.0))
        return std::nullopt;
    const bool south = hemisphere == QLatin1Char('S') || hemisphere == QLatin1Char('W');
    return south || negative ? -magnitude : magnitude;
}

double CGPSCoordinates::DistanceTo(const CGPSCoordinates& other) const
{
    if (!IsValid() || !other.IsValid())
        return std::numeric_limits<double>::quiet_NaN();
    // A pair across the 180 degree meridian needs no wrapping: from 179 to -179 dLon is -358
    // degrees, and the squared sine of its half equals that for a difference of 2 degrees.
    const double dLat = Radians(other.m_latitude - m_latitude);
    const double dLon = Radians(other.m_longitude - m_longitude);
    const double sinLat = std::sin(dLat / 2.0);
    const double sinLon = std::sin(dLon / 2.0);
    const double a = sinLat * sinLat +
                     std::cos(Radians(m_latitude)) * std::cos(Radians(other.m_latitude)) * sinLon * sinLon;
    // Rounding may lift a above 1 for points nearly opposite each other.
    return 2.0 * EarthRadiusMetres * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}

} // namespace tessaro
