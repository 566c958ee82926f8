#include "platform/vossik/OverlappedMailAlarmSender.h"

#include "platform/vossik/EmailAddresses.h"
#include "platform/vossik/MailAlarmFrequencyLimiter.h"

namespace tessaro {

OverlappedMailAlarmSender::OverlappedMailAlarmSender(const CustomMailServerParams& server,
                                                     OverlappedMailAlarmResultHandler* handler)
    : m_sender(server), m_handler(handler), m_thread([this] { Run(); })
{}

OverlappedMailAlarmSender::~OverlappedMailAlarmSender()
{
    {
        const std::scoped_lock lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void OverlappedMailAlarmSender::Send(const CString& addresses, const CString& subject, const CString& body,
                                     const QByteArray& attachment)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_busy) {
            lock.unlock();
            m_handler->OnMailSkipped(addresses, subject);
            return;
        }
        if (!CMailAlarmSender::FrequencyLimiter().Admit(MailAlarmFrequencyLimiter::Clock::now())) {
            lock.unlock();
            m_handler->OnMailFailed(addresses, subject, FrequencyLimitCode, CString());
            return;
        }
        m_busy = true;
        m_pending =
            Mail{addresses, MailAlarmMessage{SplitEmailAddresses(addresses), subject, body, attachment}};
    }
    m_wake.notify_one();
}

void OverlappedMailAlarmSender::Run()
{
    while (true) {
        Mail mail;
        {
            std::unique_lock lock(m_mutex);
            // A handed-over e-mail is sent even when the stop comes with it: every e-mail gets its result.
            m_wake.wait(lock, [this] { return m_pending || m_stop; });
            if (!m_pending)
                return;
            mail = std::move(*m_pending);
            m_pending.reset();
        }
        CString reason;
        const int code = m_sender.Send(mail.message, &reason);
        {
            // Free before the result is told, so that a handler (or whoever waits for the result)
            // may send the next e-mail at once; results of this thread still come in order.
            const std::scoped_lock lock(m_mutex);
            m_busy = false;
        }
        if (code == 0)
            m_handler->OnMailSent(mail.addresses, mail.message.subject);
        else
            m_handler->OnMailFailed(mail.addresses, mail.message.subject, code + CurlCodeOffset, reason);
    }
}

} // namespace tessaro
