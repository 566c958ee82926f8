#pragma once
// CMailAlarmSender: sends one alarm e-mail over SMTP with libcurl and waits for the outcome. The
// message is MIME (curl's mime API): a UTF-8 plain-text body and, when given, the JPEG attachment
// "snapshot.jpg". CR and LF in the subject become blanks and a subject with other than printable
// ASCII is encoded (RFC 2047, UTF-8, base64). The sender and recipient addresses are checked
// (IsValidEmailAddress) before the server is contacted. TLS as CustomMailServerParams says. No
// verbose output: nothing of the dialogue (and so no password) reaches a log.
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
    // that is not valid gives CURLE_BAD_FUNCTION_ARGUMENT without contacting the server.
    int Send(const MailAlarmMessage& message) const;

    static MailAlarmFrequencyLimiter& FrequencyLimiter();

    // The Subject header's value: CR and LF as blanks, encoded words when not plain ASCII.
    static QByteArray EncodeSubject(const CString& subject);
    // The server's URL: "smtps://host:465" for port 465, else "smtp://host:port".
    static CString MakeUrl(const CustomMailServerParams& server);

private:
    CustomMailServerParams m_server;
};

} // namespace tessaro
