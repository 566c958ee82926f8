#pragma once
// MailAlarmFrequencyLimiter: how many alarm e-mails the program may send in a period. The rule is a
// text "<count>/<period>": at most <count> e-mails (1 or more) in any <period>, where the period is
// a number followed by "s", "m" or "h" (seconds, minutes, hours; the number may be left out for 1),
// for example "10/h", "3/15m" or "1/30s". Blanks around the parts are ignored. The empty rule sets
// no limit. An e-mail counts when it is admitted, whether it is then delivered or not.
//
// Times come from the caller (a steady clock in the sender, explicit values in tests).
// Thread safety: every member may be called from any thread (m_mutex guards the rule and the list
// of admitted times).
#include "platform/framework/CString.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

namespace tessaro {

class MailAlarmFrequencyLimiter
{
public:
    using Clock = std::chrono::steady_clock;

    struct Rule
    {
        int count = 0;
        std::chrono::seconds period{0};
        friend bool operator==(const Rule&, const Rule&) = default;
    };

    // The rule of the text; nothing for the empty text (no limit) and for a text that is not a rule
    // (then `error` says why, when given).
    static std::optional<Rule> ParseRule(const CString& text, CString* error = nullptr);

    // Takes the rule; an invalid text removes the limit and answers false (with the reason in
    // `error`). The admitted times counted so far are forgotten.
    bool SetRule(const CString& text, CString* error = nullptr);
    std::optional<Rule> GetRule() const;

    // Whether an e-mail at `now` keeps to the rule; if so it is counted.
    bool Admit(Clock::time_point now);

private:
    mutable std::mutex m_mutex; // guards m_rule and m_admitted
    std::optional<Rule> m_rule;
    std::deque<Clock::time_point> m_admitted; // oldest first, within the last period
};

} // namespace tessaro
