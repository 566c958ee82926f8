/*
 * Turns one message and the server's settings into a single blocking SMTP transfer by libcurl.
 * Send checks addresses, host and port first, so bad input ends before a curl handle exists; it
 * then sets the options, builds the recipient list, headers and MIME parts, and performs the
 * transfer. Meanwhile KeepServerReply holds the server's last line, which DescribeFailure joins to
 * the error code for the caller's text. Send changes no member and makes a handle per call, so
 * calls can run side by side. The process shares libcurl's global set-up and the frequency
 * limiter, which Send itself does not ask.
 */
#include "platform/vossik/CMailAlarmSender.h"

#include "platform/vossik/EmailAddresses.h"
#include "platform/vossik/MailAlarmFrequencyLimiter.h"

#include <QDateTime>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tessaro {

namespace {

// Encoded words stay below 76 characters: 45 bytes make 60 base64 characters plus the frame.
constexpr int EncodedWordBytes = 45;

void InitialiseCurlOnce()
{
    // Senders may be built on several threads, yet libcurl's global set-up must run once and be
    // complete before a handle is made; call_once makes late arrivals wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lets unique_ptr release each kind of libcurl object with its own function. CURL is normally a
// plain void in curl's header, so a pointer type without an overload here would convert silently
// and be released as an easy handle; a new type needs its own overload.
struct CurlDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// A host the URL takes as it is: a name or IPv4 address, or an IPv6 address in brackets.
bool IsPlainHost(const CString& host)
{
    // Looks at length and characters, not at structure. A '/', '@', '?' or blank would change how
    // the URL from MakeUrl is read, so such a host is refused.
    if (host.IsEmpty() || host.GetLength() > 253)
        return false;
    for (const char c : host.str()) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok)
            return false;
    }
    return true;
}

bool IsPlainAscii(const QByteArray& text)
{
    // A tab or a byte above 0x7e gives false, and EncodeSubject then encodes the whole subject. An
    // empty text counts as plain.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    return true;
}

// Bytes of a UTF-8 text cut before `limit` without splitting a character.
qsizetype CharacterBoundary(const QByteArray& text, qsizetype start, qsizetype limit)
{
    qsizetype end = std::min(text.size(), start + limit);
    // A continuation byte (10xxxxxx) at `end` means the cut falls inside a character. With 44
    // ASCII bytes before a two-byte character, a limit of 45 points at its second byte, so `end`
    // steps back to 44 and the character goes whole into the next piece.
    while (end > start && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    // Malformed text of continuation bytes alone steps back to `start`; the plain cut is taken
    // then, or the loop in EncodeSubject would not move on.
    return end == start ? std::min(text.size(), start + limit) : end;
}

curl_slist* Append(curl_slist* list, const QByteArray& line)
{
    // curl_slist_append copies the line, so callers may pass a temporary.
    return curl_slist_append(list, line.constData());
}

// The longest server reply kept for a failure's reason.
constexpr qsizetype MaxReplyLength = 200;

// Keeps the server's last reply line. libcurl calls it with every piece of the dialogue; only what
// the server sent is looked at, never what the program sends (the login among it).
int KeepServerReply(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    QByteArray& last = *static_cast<QByteArray*>(userData);
    // libcurl's data has no closing zero, so the size counts. A piece with the lines "250-SIZE"
    // and "250 STARTTLS" leaves "250 STARTTLS", until the server's next piece overwrites it.
    const QByteArray text = QByteArray(data, qsizetype(size)).trimmed();
    const qsizetype lineStart = text.lastIndexOf('\n');
    last = (lineStart < 0 ? text : text.mid(lineStart + 1)).trimmed().left(MaxReplyLength);
    return 0;
}

// Outside text for a log line: control characters become '?'.
QByteArray Printable(QByteArray text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return text;
}

} // namespace

CMailAlarmSender::CMailAlarmSender(CustomMailServerParams server) : m_server(std::move(server))
{
    InitialiseCurlOnce();
}

MailAlarmFrequencyLimiter& CMailAlarmSender::FrequencyLimiter()
{
    // Built on the first call; C++ guarantees a single construction even when threads arrive
    // together.
    static MailAlarmFrequencyLimiter limiter;
    return limiter;
}

QByteArray CMailAlarmSender::EncodeSubject(const CString& subject)
{
    QByteArray text = QByteArray::fromStdString(subject.str());
    // A line break left in the value would end the header and let the rest of the subject start
    // another one.
    text.replace('\r', ' ').replace('\n', ' ');
    if (IsPlainAscii(text))
        return text;
    QByteArray encoded;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = CharacterBoundary(text, start, EncodedWordBytes);
        // Folds the header between words. Readers that follow RFC 2047 drop the gap between
        // neighbouring encoded words, so the pieces join without an extra blank.
        if (!encoded.isEmpty())
            encoded += "\r\n ";
        // The frame adds 10 characters before and 2 after the base64, so a full piece of 45 bytes
        // gives 60 + 12 = 72 characters.
        encoded += "=?UTF-8?B?" + text.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return encoded;
}

CString CMailAlarmSender::MakeUrl(const CustomMailServerParams& server)
{
    CString url;
    url.Format("%s://%s:%d", server.port == 465 ? "smtps" : "smtp", server.smtp.GetString(), server.port);
    return url;
}

CString CMailAlarmSender::DescribeFailure(int code, bool withLogin, const QByteArray& details,
                                          const QByteArray& lastReply)
{
    QByteArray text;
    switch (code) {
    case CURLE_BAD_FUNCTION_ARGUMENT:
        text = "An e-mail address is not valid; nothing was sent";
        break;
    case CURLE_URL_MALFORMAT:
        text = "The server's host name or port is not valid; nothing was sent";
        break;
    // With a login, Send demands TLS (CURLUSESSL_ALL), and libcurl stops with this code before it
    // logs in.
    case CURLE_USE_SSL_FAILED:
        text = withLogin ? "The server does not offer STARTTLS; the login was not sent"
                         : "The server does not offer STARTTLS";
        break;
    case CURLE_LOGIN_DENIED:
        text = "The server refused the login";
        break;
    default:
        text = curl_easy_strerror(static_cast<CURLcode>(code));
        if (!details.isEmpty())
            text += " (" + Printable(details.trimmed()) + ")";
        break;
    }
    // SMTP replies that start with 4 or 5 are errors; a last "250 OK" before a time-out would
    // explain nothing. CURLE_LOGIN_DENIED with the reply "535 no" gives "The server refused the
    // login; the server replied: 535 no."
    if (lastReply.startsWith('4') || lastReply.startsWith('5'))
        text += "; the server replied: " + Printable(lastReply);
    return CString(text.toStdString() + ".");
}

int CMailAlarmSender::Send(const MailAlarmMessage& message, CString* reason) const
{
    const bool withLogin = !m_server.login.IsEmpty();
    // Writes the reason when the caller wants one and hands the code back, so each failing path is
    // a single return.
    const auto fail = [&](int code, const QByteArray& details = {}, const QByteArray& lastReply = {}) {
        if (reason)
            *reason = DescribeFailure(code, withLogin, details, lastReply);
        return code;
    };
    if (!IsValidEmailAddress(m_server.fromEmail) || message.recipients.empty())
        return fail(CURLE_BAD_FUNCTION_ARGUMENT);
    for (const CString& recipient : message.recipients)
        if (!IsValidEmailAddress(recipient))
            return fail(CURLE_BAD_FUNCTION_ARGUMENT);
    if (!IsPlainHost(m_server.smtp) || m_server.port <= 0 || m_server.port > 65535)
        return fail(CURLE_URL_MALFORMAT);

    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return fail(CURLE_FAILED_INIT);
    CURL* handle = curl.get();
    // The dialogue goes to KeepServerReply alone (it reaches no stream).
    QByteArray lastReply;
    char details[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, details);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &KeepServerReply);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &lastReply);
    // libcurl calls the debug function only while this is on; without it `lastReply` would stay
    // empty.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    // Keeps libcurl from using signals for its time-outs, which would disturb the other threads of
    // the process.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_URL, MakeUrl(m_server).GetString());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, ConnectTimeout);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, TransferTimeout);
    // A login goes only over TLS; without one, TLS is still taken whenever the server offers it.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, m_server.login.IsEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, m_server.verifyCertificate ? 1L : 0L);
    // 2 makes libcurl compare the certificate's name with the host; 0 turns the comparison off.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, m_server.verifyCertificate ? 2L : 0L);
    if (!m_server.caFile.IsEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, m_server.caFile.GetString());
    if (!m_server.login.IsEmpty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, m_server.login.GetString());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, m_server.password.GetString());
    }

    const QByteArray from = "<" + QByteArray::fromStdString(m_server.fromEmail.str()) + ">";
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* rcpt = nullptr;
    QByteArray to;
    for (const CString& recipient : message.recipients) {
        const QByteArray address = QByteArray::fromStdString(recipient.str());
        rcpt = Append(rcpt, "<" + address + ">");
        to += (to.isEmpty() ? "" : ", ") + address;
    }
    // libcurl keeps the pointer and does not copy the list, so its owner must live until
    // curl_easy_perform has returned. The same holds for `headers` and `mime` below.
    const std::unique_ptr<curl_slist, CurlDeleter> recipients(rcpt);
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());

    curl_slist* lines = nullptr;
    lines = Append(lines, "Date: " + QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date).toLatin1());
    lines = Append(lines, "From: " + from);
    lines = Append(lines, "To: " + to);
    lines = Append(lines, "Subject: " + EncodeSubject(message.subject));
    const std::unique_ptr<curl_slist, CurlDeleter> headers(lines);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    const std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(handle));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, message.body.GetString(), message.body.str().size());
    curl_mime_type(text, "text/plain; charset=utf-8");
    // Escapes bytes outside ASCII and breaks long lines, so the body also passes servers that take
    // only short 7-bit lines.
    curl_mime_encoder(text, "quoted-printable");
    if (!message.attachment.isEmpty()) {
        curl_mimepart* picture = curl_mime_addpart(mime.get());
        curl_mime_data(picture, message.attachment.constData(),
                       static_cast<size_t>(message.attachment.size()));
        curl_mime_type(picture, "image/jpeg");
        curl_mime_filename(picture, "snapshot.jpg");
        curl_mime_encoder(picture, "base64");
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    const int code = static_cast<int>(curl_easy_perform(handle));
    return code == CURLE_OK ? code : fail(code, QByteArray(details), lastReply);
}

} // namespace tessaro
