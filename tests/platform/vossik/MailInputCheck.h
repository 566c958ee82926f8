#pragma once
// The checks every frequency-rule text and every recipient list must pass (the fuzz targets and
// the corpus tests share them). Each throws std::logic_error when a rule is broken.
#include "platform/vossik/CMailAlarmSender.h"
#include "platform/vossik/EmailAddresses.h"
#include "platform/vossik/MailAlarmFrequencyLimiter.h"

#include <QByteArray>

#include <stdexcept>
#include <string>

namespace tessaro::test {

// A rule that is accepted lies within its bounds, reads the same once written back, and admits
// exactly its count of e-mails at one moment; a refused text leaves no limit behind.
inline void CheckFrequencyRuleText(const QByteArray& data)
{
    const CString text(std::string(data.constData(), static_cast<std::size_t>(data.size())));
    CString error;
    const std::optional<MailAlarmFrequencyLimiter::Rule> rule =
        MailAlarmFrequencyLimiter::ParseRule(text, &error);
    MailAlarmFrequencyLimiter limiter;
    const bool taken = limiter.SetRule(text);
    if (taken != error.IsEmpty() || (rule && !taken))
        throw std::logic_error("SetRule and ParseRule disagree");
    const auto now = MailAlarmFrequencyLimiter::Clock::time_point{} + std::chrono::hours(1000);
    if (!rule) {
        if (limiter.GetRule() || !limiter.Admit(now) || !limiter.Admit(now))
            throw std::logic_error("a text that is no rule left a limit");
        return;
    }
    if (rule->count < 1 || rule->period.count() < 1 || rule->period > std::chrono::hours(24 * 7))
        throw std::logic_error("a rule outside its bounds");
    const std::string again = std::to_string(rule->count) + "/" + std::to_string(rule->period.count()) + "s";
    if (MailAlarmFrequencyLimiter::ParseRule(CString(again)) != rule)
        throw std::logic_error("the rule does not read back");
    const int probes = std::min(rule->count, 1000);
    for (int i = 0; i < probes; ++i)
        if (!limiter.Admit(now))
            throw std::logic_error("the rule refused an e-mail within its count");
    if (probes == rule->count && limiter.Admit(now))
        throw std::logic_error("the rule admitted more than its count");
    if (!limiter.Admit(now + rule->period))
        throw std::logic_error("the rule refused an e-mail a period later");
}

// An accepted list holds only addresses that can go into a header and an SMTP command as they
// are; the subject made of the same bytes is one header line.
inline void CheckAddressListText(const QByteArray& data)
{
    const CString text(std::string(data.constData(), static_cast<std::size_t>(data.size())));
    if (IsValidEmailAddresses(text)) {
        const std::vector<CString> addresses = SplitEmailAddresses(text);
        if (addresses.empty())
            throw std::logic_error("an accepted list without addresses");
        CString joined;
        for (const CString& address : addresses) {
            if (!IsValidEmailAddress(address) || address.GetLength() > 254 ||
                address.str().find_first_of(std::string("\r\n<> \t\0\",;", 11)) != std::string::npos)
                throw std::logic_error("an accepted address that cannot go into a command");
            joined += (joined.IsEmpty() ? "" : ", ") + address;
        }
        if (!IsValidEmailAddresses(joined))
            throw std::logic_error("the accepted addresses are refused when joined again");
    }
    const QByteArray subject = CMailAlarmSender::EncodeSubject(text);
    if (QByteArray(subject).replace("\r\n ", "").contains('\r') ||
        QByteArray(subject).replace("\r\n ", "").contains('\n'))
        throw std::logic_error("the subject breaks the header");
}

} // namespace tessaro::test
