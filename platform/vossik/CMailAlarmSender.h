#pragma once
// CMailAlarmSender: sends one alarm e-mail over SMTP with libcurl and waits for the outcome. The
// message is MIME (curl's mime API): a UTF-8 plain-text body and, when given, the JPEG attachment
// "snapshot.jpg". CR and LF in the subject become blanks and a subject with other than printable
// ASCII is encoded (RFC 2047, UTF-8, base64). The sender and recipient addresses are checked
// (IsValidEmailAddress) before the server is contacted. TLS as CustomMailServerParams says. Of the
// dialogue only the server's last reply line is kept, for the reason of a failure: nothing the
// program sends (and so no password) reaches a log.
//
// The process-wide frequency limiter is the one all alarm e-mails of the program pass.
//
// Thread safety: Send may run on several threads at once (each call has its own curl handle).
#include "platform/vossik/CustomMailServerParams.h"

#include <QByteArray>

#include <vector>

namespace tessaro {

class MailAlarmFrequencyLimiter;

struct MailAlarmMessage
{
    std::vector<CString> recipients;
    CString subject;
    CString body;          // plain text, UTF-8
    QByteArray attachment; // JPEG bytes; empty: no attachment
};

class CMailAlarmSender
{
public:
    // Connect and whole-transfer limits of one e-mail, in seconds.
    static constexpr long ConnectTimeout = 15;
    static constexpr long TransferTimeout = 45;

    explicit CMailAlarmSender(CustomMailServerParams server);

    // 0 when the server took the e-mail, otherwise libcurl's error code (CURLE_...); an address
    // that is not valid gives CURLE_BAD_FUNCTION_ARGUMENT without contacting the server. On a
    // failure `reason`, when given, gets its description (DescribeFailure).
    int Send(const MailAlarmMessage& message, CString* reason = nullptr) const;

    // A failure in words: what libcurl says of the code (with its details), or a plainer text for
    // the failures an administrator meets most, and the server's last reply when it was an error
    // (4xx or 5xx), for example "The server does not offer STARTTLS; the login was not sent."
    static CString DescribeFailure(int code, bool withLogin, const QByteArray& details,
                                   const QByteArray& lastReply);
    static MailAlarmFrequencyLimiter& FrequencyLimiter();

    // The Subject header's value: CR and LF as blanks, encoded words when not plain ASCII.
    static QByteArray EncodeSubject(const CString& subject);
    // The server's URL: "smtps://host:465" for port 465, else "smtp://host:port".
    static CString MakeUrl(const CustomMailServerParams& server);

private:
    CustomMailServerParams m_server;
};

} // namespace tessaro
