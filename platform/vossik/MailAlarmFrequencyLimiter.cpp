/*
 * Parses a rule text into a count and a period, and decides with it whether one more e-mail may
 * go. SetRule stores what ParseRule yields and clears the admitted times, so counting starts
 * afresh under each new rule. Admit keeps a sliding window of those times under the same lock as
 * the rule, so checking and counting are one step and two threads cannot take the same last place.
 */
#include "platform/vossik/MailAlarmFrequencyLimiter.h"

#include <QString>

namespace tessaro {

namespace {

// Limits that keep the arithmetic far from overflow: a week at most, a million e-mails at most.
constexpr long long MaxCount = 1000000;
constexpr long long MaxPeriodSeconds = 7LL * 24 * 3600;

bool Fail(CString* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

bool ParseCount(const QString& text, long long& value)
{
    // Seven digits are enough for MaxCount and keep the conversion within range; the digit test
    // below also refuses signs and inner blanks.
    if (text.isEmpty() || text.size() > 7)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    value = text.toLongLong();
    return true;
}

} // namespace

std::optional<MailAlarmFrequencyLimiter::Rule> MailAlarmFrequencyLimiter::ParseRule(const CString& text,
                                                                                    CString* error)
{
    const QString rule = text.toQString().trimmed();
    if (rule.isEmpty())
        return std::nullopt;
    const qsizetype slash = rule.indexOf(u'/');
    long long count = 0;
    if (slash < 0 || !ParseCount(rule.left(slash).trimmed(), count) || count < 1 || count > MaxCount) {
        Fail(error, "the rule must start with a number of e-mails (1 or more) and \"/\"");
        return std::nullopt;
    }
    QString period = rule.mid(slash + 1).trimmed();
    if (period.isEmpty()) {
        Fail(error, "the period after \"/\" is missing");
        return std::nullopt;
    }
    const QChar unit = period.back().toLower();
    long long unitSeconds = 0;
    if (unit == u's')
        unitSeconds = 1;
    else if (unit == u'm')
        unitSeconds = 60;
    else if (unit == u'h')
        unitSeconds = 3600;
    else {
        Fail(error, "the period must end with s, m or h");
        return std::nullopt;
    }
    period.chop(1);
    period = period.trimmed();
    // With no number before the unit the amount stays 1, so "10/h" means ten in one hour.
    long long amount = 1;
    if (!period.isEmpty() && (!ParseCount(period, amount) || amount < 1)) {
        Fail(error, "the period must be a whole number (1 or more) before its unit");
        return std::nullopt;
    }
    // Dividing the limit avoids multiplying an unchecked amount: for hours 604800 / 3600 = 168, so
    // "168h" passes and "169h" is refused.
    if (amount > MaxPeriodSeconds / unitSeconds) {
        Fail(error, "the period must not be longer than a week");
        return std::nullopt;
    }
    return Rule{static_cast<int>(count), std::chrono::seconds(amount * unitSeconds)};
}

bool MailAlarmFrequencyLimiter::SetRule(const CString& text, CString* error)
{
    CString reason;
    std::optional<Rule> rule = ParseRule(text, &reason);
    const std::scoped_lock lock(m_mutex);
    m_rule = rule;
    m_admitted.clear();
    // No rule and no reason means the text was empty, which is a valid way to lift the limit.
    if (!rule && !reason.IsEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

std::optional<MailAlarmFrequencyLimiter::Rule> MailAlarmFrequencyLimiter::GetRule() const
{
    const std::scoped_lock lock(m_mutex);
    return m_rule;
}

bool MailAlarmFrequencyLimiter::Admit(Clock::time_point now)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_rule)
        return true;
    // A time exactly one period old no longer counts: under "1/30s", an e-mail admitted at 0 s
    // blocks one at 29 s but not one at 30 s.
    while (!m_admitted.empty() && now - m_admitted.front() >= m_rule->period)
        m_admitted.pop_front();
    if (static_cast<long long>(m_admitted.size()) >= m_rule->count)
        return false;
    m_admitted.push_back(now);
    return true;
}

} // namespace tessaro
