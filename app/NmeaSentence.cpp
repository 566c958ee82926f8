/*
 * Turns one sentence from a GPS receiver into changes of a CGPSFrame. ReadNmeaSentence checks
 * length and checksum, splits the body at commas and picks a reader by sentence type. The reader
 * looks at the status or quality first, then fills a copy of the frame and assigns it back once
 * the position has proved readable, so a refused sentence leaves the caller's frame untouched.
 */
#include "app/NmeaSentence.h"

#include <QList>

#include <cmath>
#include <optional>

namespace tessaro {

namespace {

constexpr qsizetype kMaxSentence = 120;
constexpr double kKnotsToMetresPerSecond = 0.514444;

bool ChecksumIsValid(const QByteArray& sentence, QByteArray& body)
{
    const qsizetype star = sentence.lastIndexOf('*');
    // Exactly two characters must follow the star, so a sentence that still has its line end is
    // refused. In "$AB*03" the star is at 3, and 3 + 3 is the size; 0x41 xor 0x42 is 0x03, which
    // matches.
    if (!sentence.startsWith('$') || star < 0 || star + 3 != sentence.size())
        return false;
    bool ok = false;
    const int expected = sentence.mid(star + 1, 2).toInt(&ok, 16);
    if (!ok)
        return false;
    body = sentence.mid(1, star - 1);
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    return sum == expected;
}

std::optional<double> Number(const QByteArray& field)
{
    bool ok = false;
    const double value = field.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "ddmm.mmmm" (latitude) or "dddmm.mmmm" (longitude) with its hemisphere.
std::optional<double> Coordinate(const QByteArray& field, const QByteArray& hemisphere, double limit)
{
    const std::optional<double> raw = Number(field);
    if (!raw || *raw < 0)
        return std::nullopt;
    // 4807.038 splits into 48 degrees and 7.038 minutes, which makes 48.1173, or -48.1173 with
    // "S".
    const double degrees = std::floor(*raw / 100.0);
    const double minutes = *raw - degrees * 100.0;
    if (minutes >= 60.0)
        return std::nullopt;
    double value = degrees + minutes / 60.0;
    if (value > limit)
        return std::nullopt;
    if (hemisphere == "S" || hemisphere == "W")
        value = -value;
    else if (hemisphere != "N" && hemisphere != "E")
        return std::nullopt;
    return value;
}

bool ReadPosition(const QList<QByteArray>& fields, int at, CGPSFrame& frame)
{
    // Indexes up to at + 3 without a size check, so the callers test the number of fields first.
    const std::optional<double> latitude = Coordinate(fields[at], fields[at + 1], 90.0);
    const std::optional<double> longitude = Coordinate(fields[at + 2], fields[at + 3], 180.0);
    if (!latitude || !longitude)
        return false;
    frame.latitude = *latitude;
    frame.longitude = *longitude;
    return true;
}

// $--RMC,time,status,lat,N,lon,E,speed(knots),course,date,...
NmeaFix ReadRmc(const QList<QByteArray>& fields, CGPSFrame& frame)
{
    if (fields.size() < 10)
        return NmeaFix::None;
    if (fields[2] == "V")
        return NmeaFix::Lost;
    if (fields[2] != "A")
        return NmeaFix::None;
    CGPSFrame read = frame;
    if (!ReadPosition(fields, 3, read))
        return NmeaFix::None;
    // Speed, course and time are optional: an empty or out-of-range field keeps the frame's
    // earlier value. 22.4 knots become about 11.52 m/s.
    if (const std::optional<double> knots = Number(fields[7]); knots && *knots >= 0)
        read.speed = *knots * kKnotsToMetresPerSecond;
    if (const std::optional<double> course = Number(fields[8]); course && *course >= 0 && *course < 360)
        read.heading = *course;
    // Qt reads a two-digit year as 19yy, hence the added century: "150624" is first 1924, then 15
    // June 2024.
    const QDate date =
        QDate::fromString(QString::fromLatin1(fields[9]), QStringLiteral("ddMMyy")).addYears(100);
    const QTime time = QTime::fromString(QString::fromLatin1(fields[1].left(6)), QStringLiteral("HHmmss"));
    if (date.isValid() && time.isValid())
        read.time = QDateTime(date, time, Qt::UTC);
    frame = read;
    return NmeaFix::Valid;
}

// $--GGA,time,lat,N,lon,E,quality,satellites,hdop,altitude,M,...
NmeaFix ReadGga(const QList<QByteArray>& fields, CGPSFrame& frame)
{
    if (fields.size() < 10)
        return NmeaFix::None;
    if (fields[6] == "0")
        return NmeaFix::Lost;
    const std::optional<double> quality = Number(fields[6]);
    if (!quality || *quality <= 0)
        return NmeaFix::None;
    CGPSFrame read = frame;
    if (!ReadPosition(fields, 2, read))
        return NmeaFix::None;
    // The range test comes before the cast because converting a double that does not fit an int is
    // undefined.
    if (const std::optional<double> satellites = Number(fields[7]);
        satellites && *satellites >= 0 && *satellites < 100)
        read.satellites = static_cast<int>(*satellites);
    if (const std::optional<double> altitude = Number(fields[9]); altitude && std::fabs(*altitude) < 100000)
        read.altitude = *altitude;
    frame = read;
    return NmeaFix::Valid;
}

} // namespace

NmeaFix ReadNmeaSentence(const QByteArray& sentence, CGPSFrame& frame)
{
    QByteArray body;
    if (sentence.size() > kMaxSentence || !ChecksumIsValid(sentence, body))
        return NmeaFix::None;
    const QList<QByteArray> fields = body.split(',');
    // Two talker letters and three type letters, as in "GPRMC"; the talker is skipped below.
    if (fields.isEmpty() || fields[0].size() != 5)
        return NmeaFix::None;
    const QByteArray type = fields[0].mid(2);
    if (type == "RMC")
        return ReadRmc(fields, frame);
    if (type == "GGA")
        return ReadGga(fields, frame);
    return NmeaFix::None;
}

} // namespace tessaro
