#include "platform/dravune/CDateTime.h"

#include "platform/dravune/WinAppRegistry.h"

#include <atomic>
#include <cmath>

namespace tessaro {

namespace {

constexpr qint64 msecsPerDay = 86400000;
constexpr int unknownFormat = -1;
std::atomic<int> g_dateFormat{unknownFormat}; // cached profile value; -1 until read

const QDateTime& Epoch()
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return epoch;
}

CDateTime FromWallClock(const QDate& date, const QTime& time)
{
    if (!date.isValid())
        return CDateTime();
    const QDateTime utc(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
    return CDateTime(double(Epoch().msecsTo(utc)) / double(msecsPerDay));
}

const char* QtDateFormat(int format)
{
    switch (format) {
    case CDateTime::formatDayMonthYear:
        return "dd.MM.yyyy";
    case CDateTime::formatMonthDayYear:
        return "MM/dd/yyyy";
    default:
        return "yyyy-MM-dd";
    }
}

} // namespace

CDateTime CDateTime::FromFields(int year, int month, int day, int hour, int minute, int second,
                                int millisecond)
{
    return FromWallClock(QDate(year, month, day), QTime(hour, minute, second, millisecond));
}

CDateTime CDateTime::FromQDateTime(const QDateTime& dateTime)
{
    return FromWallClock(dateTime.date(), dateTime.time());
}

QDateTime CDateTime::ToQDateTime(Qt::TimeSpec timeSpec) const
{
    const QDateTime utc = Epoch().addMSecs(std::llround(m_days * double(msecsPerDay)));
    if (timeSpec == Qt::UTC)
        return utc;
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

CDateTime CDateTime::GetUTCSystemTime()
{
    return FromQDateTime(QDateTime::currentDateTimeUtc());
}

CDateTime CDateTime::GetLocalSystemTime()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

CDateTime CDateTime::GetUTCAsLocal() const
{
    return FromQDateTime(ToQDateTime(Qt::UTC).toLocalTime());
}

CDateTime CDateTime::GetLocalAsUTC() const
{
    return FromQDateTime(ToQDateTime(Qt::LocalTime).toUTC());
}

CString CDateTime::GetDateString(int format) const
{
    if (format < 0)
        format = GetDateFormat();
    return CString(ToQDateTime().toString(QString::fromLatin1(QtDateFormat(format))));
}

CString CDateTime::GetTimeString(bool withSeconds) const
{
    return CString(
        ToQDateTime().toString(withSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm")));
}

CString CDateTime::GetMSecString() const
{
    return FormatString("%03d", ToQDateTime().time().msec());
}

int CDateTime::GetDateFormat()
{
    int format = g_dateFormat.load();
    if (format == unknownFormat) {
        format = WinAppRegistry("CONFIG").GetCheckedInt("DateFormat", formatYearMonthDay, formatDayMonthYear,
                                                        formatYearMonthDay);
        g_dateFormat = format;
    }
    return format;
}

bool CDateTime::SetDateFormat(int format)
{
    if (format < formatDayMonthYear || format > formatYearMonthDay)
        return false;
    g_dateFormat = format;
    return WinAppRegistry("CONFIG").SetInt("DateFormat", format);
}

CString CDateTime::GetDateWildcard(int format, int period)
{
    CString wildcard(QtDateFormat(format));
    wildcard.MakeUpper(); // "DD.MM.YYYY", "MM/DD/YYYY", "YYYY-MM-DD"
    if (period >= 2)
        return wildcard;
    if (period <= 0)
        return "YYYY";
    switch (format) {
    case formatDayMonthYear:
        return "MM.YYYY";
    case formatMonthDayYear:
        return "MM/YYYY";
    default:
        return "YYYY-MM";
    }
}

} // namespace tessaro
