#pragma once
// CDateTime and CDateTimeSpan: points in time and durations as day counts held in a double
// (days since 1899-12-30 00:00; seconds = days x 86400), the form in which images, sequences,
// trends and the event log exchange times. A CDateTime does not know whether it is UTC or local
// time: the caller does (the event log, for example, receives UTC and prints local time through
// GetUTCAsLocal). The value 0 is the "zero" time that callers use for "not set".
//
// Texts: the date format (0 "dd.MM.yyyy", 1 "MM/dd/yyyy", 2 "yyyy-MM-dd") is the user's choice,
// stored in the profile (section "CONFIG", value "DateFormat", default 2).
#include "platform/framework/CString.h"

#include <QDateTime>

namespace tessaro {

class CDateTimeSpan
{
public:
    constexpr CDateTimeSpan() = default;
    constexpr explicit CDateTimeSpan(double days) : m_days(days) {}

    static constexpr CDateTimeSpan Seconds(double seconds) { return CDateTimeSpan(seconds / 86400.0); }
    static constexpr CDateTimeSpan Milliseconds(double milliseconds)
    {
        return CDateTimeSpan(milliseconds / 86400000.0);
    }

    constexpr double GetInDays() const { return m_days; }
    constexpr double GetInSeconds() const { return m_days * 86400.0; }

    constexpr CDateTimeSpan operator+(CDateTimeSpan other) const
    {
        return CDateTimeSpan(m_days + other.m_days);
    }
    constexpr CDateTimeSpan operator-(CDateTimeSpan other) const
    {
        return CDateTimeSpan(m_days - other.m_days);
    }
    constexpr auto operator<=>(const CDateTimeSpan&) const = default;

private:
    double m_days = 0.0;
};

class CDateTime
{
public:
    enum DateFormat : int
    {
        formatDayMonthYear = 0,
        formatMonthDayYear = 1,
        formatYearMonthDay = 2
    };

    constexpr CDateTime() = default;
    constexpr explicit CDateTime(double days) : m_days(days) {}
    // From calendar fields (no validation beyond QDate's: an invalid date gives the zero time).
    static CDateTime FromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                int millisecond = 0);
    // The wall-clock fields of a QDateTime, whatever its time zone.
    static CDateTime FromQDateTime(const QDateTime& dateTime);
    // The fields as a QDateTime with the given time zone kind (UTC by default), to the nearest millisecond.
    QDateTime ToQDateTime(Qt::TimeSpec timeSpec = Qt::UTC) const;

    static CDateTime GetUTCSystemTime();
    static CDateTime GetLocalSystemTime();
    // Reads this value as UTC and gives the same moment in the local time zone, and back.
    CDateTime GetUTCAsLocal() const;
    CDateTime GetLocalAsUTC() const;

    constexpr double GetDays() const { return m_days; }
    constexpr bool IsZero() const { return m_days == 0.0; }

    // The time of day, "HH:mm:ss" with seconds, else "HH:mm"; never the date (GetDateString).
    CString GetTimeString(bool withSeconds) const;
    // The date in the given format; -1 uses the user's format.
    CString GetDateString(int format = -1) const;
    // The milliseconds, three digits ("007").
    CString GetMSecString() const;

    static int GetDateFormat();
    // Stores the format in the profile; values outside 0..2 are refused (false).
    static bool SetDateFormat(int format);
    // How a date of the format is written, for labels: period 0 year, 1 month, 2 day
    // (for format 0: "YYYY", "MM.YYYY", "DD.MM.YYYY").
    static CString GetDateWildcard(int format, int period);

    constexpr CDateTimeSpan operator-(CDateTime other) const { return CDateTimeSpan(m_days - other.m_days); }
    constexpr CDateTime operator+(CDateTimeSpan span) const { return CDateTime(m_days + span.GetInDays()); }
    constexpr CDateTime operator-(CDateTimeSpan span) const { return CDateTime(m_days - span.GetInDays()); }
    constexpr auto operator<=>(const CDateTime&) const = default;

private:
    double m_days = 0.0;
};

} // namespace tessaro
