#pragma once
// OverlappedMailAlarmSender: sends alarm e-mails on one background thread of its own, one at a
// time, and tells its result handler the outcome of every e-mail exactly once:
// - OnMailSkipped: another e-mail of this sender was still waiting or being sent;
// - OnMailFailed with code 1: the process-wide frequency rule refused it
//   (CMailAlarmSender::FrequencyLimiter);
// - OnMailSent: the server took it;
// - OnMailFailed with libcurl's code + 3: sending failed, with the reason in words
//   (CMailAlarmSender::DescribeFailure).
// Skips and the frequency limit are reported on the caller's thread from inside Send; the others on
// the sender's thread.
//
// Reference counted. The handler must outlive the sender: the destructor lets an e-mail already
// handed over finish (at most CMailAlarmSender's timeouts) and then joins the thread.
#include "platform/dravune/RefCount.h"
#include "platform/vossik/CMailAlarmSender.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tessaro {

class OverlappedMailAlarmResultHandler
{
public:
    virtual void OnMailSkipped(const CString& addresses, const CString& subject) = 0;
    virtual void OnMailSent(const CString& addresses, const CString& subject) = 0;
    // `reason` is empty for the frequency limit.
    virtual void OnMailFailed(const CString& addresses, const CString& subject, int code,
                              const CString& reason) = 0;

protected:
    ~OverlappedMailAlarmResultHandler() = default;
};

class OverlappedMailAlarmSender final : public IRefCounterT<>
{
public:
    // The failure code of the frequency limit, and the offset of libcurl's codes.
    static constexpr int FrequencyLimitCode = 1;
    static constexpr int CurlCodeOffset = 3;

    OverlappedMailAlarmSender(const CustomMailServerParams& server,
                              OverlappedMailAlarmResultHandler* handler);
    ~OverlappedMailAlarmSender() override;

    // Hands the e-mail to the sender's thread (or reports why not, see above). `addresses` is the
    // recipient list as IsValidEmailAddresses takes it; `attachment` JPEG bytes or empty.
    void Send(const CString& addresses, const CString& subject, const CString& body,
              const QByteArray& attachment);

private:
    struct Mail
    {
        CString addresses;
        MailAlarmMessage message;
    };
    void Run();

    const CMailAlarmSender m_sender;
    OverlappedMailAlarmResultHandler* const m_handler;
    std::mutex m_mutex; // guards m_pending, m_busy and m_stop
    std::condition_variable m_wake;
    std::optional<Mail> m_pending;
    bool m_busy = false; // an e-mail is waiting or being sent
    bool m_stop = false;
    std::thread m_thread; // started last, joined by the destructor
};

} // namespace tessaro
