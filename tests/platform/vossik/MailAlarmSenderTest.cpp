/*
 * Checks the parts of the alarm e-mail code that need no server: the frequency rule and its
 * limiter, the recipient list, the subject encoding and the choice of URL. Most tests run a table
 * or a few fixed inputs through the functions and compare the results. The limiter is given its
 * times as arguments, so windows of an hour are tested without waiting. The last test feeds stored
 * input files to the checks shared with the fuzz targets.
 */
#include "platform/vossik/CMailAlarmSender.h"
#include "platform/vossik/EmailAddresses.h"
#include "platform/vossik/MailAlarmFrequencyLimiter.h"
#include "tests/common/TestData.h"
#include "tests/platform/vossik/MailInputCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tessaro;
using namespace std::chrono_literals;

TEST(MailAlarmFrequencyRule, Syntax)
{
    struct Case
    {
        const char* text;
        bool valid;
        // Zero stands for no rule at all, which is expected both for refused texts and for the
        // valid blank ones.
        int count;
        long long seconds;
    } cases[] = {
        {"", true, 0, 0}, // no limit
        {"   ", true, 0, 0},     {"10/h", true, 10, 3600},    {"3/15m", true, 3, 900},
        {"1/30s", true, 1, 30},  {" 2 / 5 M ", true, 2, 300}, {"5/168h", true, 5, 168 * 3600},
        {"5/169h", false, 0, 0}, // longer than a week
        {"0/h", false, 0, 0},    {"-1/h", false, 0, 0},       {"1/0s", false, 0, 0},
        {"1/", false, 0, 0},     {"/h", false, 0, 0},         {"10", false, 0, 0},
        {"10/d", false, 0, 0},   {"10/1.5h", false, 0, 0},    {"1e3/h", false, 0, 0},
        {"10/h/2", false, 0, 0}, {"99999999/h", false, 0, 0},
    };
    // ParseRule and SetRule get the same text and must agree. A missing number before the unit
    // means one, so "10/h" is 10 in 3600 s; blanks and capitals are accepted, so " 2 / 5 M " is 2
    // in 5 * 60 = 300 s.
    for (const Case& c : cases) {
        CString error;
        const std::optional<MailAlarmFrequencyLimiter::Rule> rule =
            MailAlarmFrequencyLimiter::ParseRule(c.text, &error);
        MailAlarmFrequencyLimiter limiter;
        EXPECT_EQ(limiter.SetRule(c.text), c.valid) << c.text;
        EXPECT_EQ(error.IsEmpty(), c.valid) << c.text;
        if (c.count == 0) {
            EXPECT_FALSE(rule) << c.text;
            EXPECT_FALSE(limiter.GetRule()) << c.text;
        } else {
            // Stops the test here if there is no rule, since the next lines dereference it.
            ASSERT_TRUE(rule) << c.text;
            EXPECT_EQ(rule->count, c.count) << c.text;
            EXPECT_EQ(rule->period.count(), c.seconds) << c.text;
        }
    }
}

TEST(MailAlarmFrequencyRule, AdmitsAtMostCountInAnyPeriod)
{
    MailAlarmFrequencyLimiter limiter;
    ASSERT_TRUE(limiter.SetRule("2/1m"));
    const auto t0 = MailAlarmFrequencyLimiter::Clock::time_point{} + 1000s;
    EXPECT_TRUE(limiter.Admit(t0));
    EXPECT_TRUE(limiter.Admit(t0 + 10s));
    EXPECT_FALSE(limiter.Admit(t0 + 59s)); // refused ones are not counted
    EXPECT_TRUE(limiter.Admit(t0 + 60s));  // the first has left the window
    // The window now holds the e-mails of 10 s and 60 s. The one of 10 s leaves it at 70 s, so the
    // next call is admitted.
    EXPECT_FALSE(limiter.Admit(t0 + 69s));
    EXPECT_TRUE(limiter.Admit(t0 + 70s));

    // An invalid rule lifts the limit; the empty rule too.
    EXPECT_FALSE(limiter.SetRule("2/x"));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(limiter.Admit(t0 + 71s));
    ASSERT_TRUE(limiter.SetRule("1/h"));
    // The ten e-mails admitted under no limit must not count against the new rule, or this first
    // one would be refused.
    EXPECT_TRUE(limiter.Admit(t0));
    EXPECT_FALSE(limiter.Admit(t0 + 3599s));
    ASSERT_TRUE(limiter.SetRule(""));
    EXPECT_TRUE(limiter.Admit(t0 + 3599s));
}

TEST(EmailAddressList, AcceptedForms)
{
    struct Case
    {
        const char* text;
        bool valid;
        // Splitting does not judge the entries: "plain" is found as one entry although it is no
        // address. Empty entries are dropped here but make the list invalid, except after a single
        // closing separator.
        int count; // entries SplitEmailAddresses finds
    } cases[] = {
        {"alarm@example.com", true, 1},
        {" a@b.c , x.y+z@host-1.example.org; q@localhost ", true, 3},
        {"a@b.c;", true, 1},
        {"o'neil!#$%&*+/=?^_`{|}~-@example.com", true, 1},
        {"", false, 0},
        {" ; ", false, 0},
        {"a@b.c;;d@e.f", false, 2},
        {"a@b.c, , d@e.f", false, 2},
        {"plain", false, 1},
        {"@example.com", false, 1},
        {"a@", false, 1},
        {"a@@b.c", false, 1},
        {".a@b.c", false, 1},
        {"a.@b.c", false, 1},
        {"a..b@c.d", false, 1},
        {"a@-b.c", false, 1},
        {"a@b-.c", false, 1},
        {"a@b..c", false, 1},
        {"a@b.c.", false, 1},
        {"a b@c.d", false, 1},
        {"a@b.c\r\nRCPT TO:<x@y.z>", false, 1},
        {"a@b.c>", false, 1},
        {"<a@b.c>", false, 1},
        {"\"a\"@b.c", false, 1},
        {"Name <a@b.c>", false, 1},
        {"a@[127.0.0.1]", false, 1},
        {"\xc3\xa4@b.c", false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidEmailAddresses(c.text), c.valid) << c.text;
        EXPECT_EQ(static_cast<int>(SplitEmailAddresses(c.text).size()), c.count) << c.text;
    }
    EXPECT_EQ(SplitEmailAddresses(" a@b.c , d@e.f;"), (std::vector<CString>{"a@b.c", "d@e.f"}));
}

TEST(EmailAddressList, LengthLimits)
{
    const std::string local64(64, 'a');
    EXPECT_TRUE(IsValidEmailAddress(CString(local64 + "@b.c")));
    // The extra letter makes the local part 65 characters, one more than allowed. The label below
    // goes from 63 to 64 in the same way.
    EXPECT_FALSE(IsValidEmailAddress(CString(local64 + "a@b.c")));
    const std::string label63(63, 'b');
    EXPECT_TRUE(IsValidEmailAddress(CString("a@" + label63 + ".c")));
    EXPECT_FALSE(IsValidEmailAddress(CString("a@" + label63 + "b.c")));
    // Three labels of 63, three dots and 60 letters make 252. Each label keeps its own limit, so
    // only the total length can decide the two checks below.
    const std::string domain = label63 + "." + label63 + "." + label63 + "." + std::string(60, 'c'); // 252
    EXPECT_TRUE(IsValidEmailAddress(CString("a@" + domain)));   // 254 characters
    EXPECT_FALSE(IsValidEmailAddress(CString("ab@" + domain))); // 255
    // An embedded NUL ends nothing early: the address is refused.
    EXPECT_FALSE(IsValidEmailAddresses(CString(std::string("a@b.c\0x", 7))));
}

TEST(MailHeaders, SubjectIsOneHeaderLineAndEncodedWhenNotAscii)
{
    EXPECT_EQ(CMailAlarmSender::EncodeSubject("Furnace 3 hot"), QByteArray("Furnace 3 hot"));
    // Each CR and each LF becomes one blank, so "\r\n" turns into two.
    EXPECT_EQ(CMailAlarmSender::EncodeSubject("a\r\nBcc: x@y.z\nc\r"), QByteArray("a  Bcc: x@y.z c "));
    // The literals are split because a hex escape takes in every hex digit after it: the "be" of
    // "ber" and the "C" would otherwise become part of the escapes.
    EXPECT_EQ(CMailAlarmSender::EncodeSubject("Ofen \xc3\xbc"
                                              "ber 300 \xc2\xb0"
                                              "C"),
              QByteArray("=?UTF-8?B?") +
                  QByteArray("Ofen \xc3\xbc"
                             "ber 300 \xc2\xb0"
                             "C")
                      .toBase64() +
                  "?=");
    // A long subject becomes several encoded words, each at most 75 characters, never splitting a
    // character; decoded and joined they give the subject back.
    QByteArray longSubject;
    // 40 signs are 120 bytes, or 160 characters in base64. A word of 75 characters has 63 left
    // beside its 12 of framing, enough for 60 base64 characters or 15 signs, so at least three
    // words are needed.
    for (int i = 0; i < 40; ++i)
        longSubject += "\xe2\x82\xac"; // euro signs, three bytes each
    const QByteArray encoded = CMailAlarmSender::EncodeSubject(CString(longSubject.toStdString()));
    QByteArray decoded;
    for (const QByteArray& word : encoded.split('\n')) {
        const QByteArray trimmed = word.trimmed();
        ASSERT_TRUE(trimmed.startsWith("=?UTF-8?B?") && trimmed.endsWith("?=")) << trimmed.constData();
        EXPECT_LE(trimmed.size(), 75);
        // The prefix has 10 characters and the closing "?=" has 2, hence 10 and 12.
        const QByteArray part = QByteArray::fromBase64(trimmed.mid(10, trimmed.size() - 12));
        EXPECT_EQ(part.size() % 3, 0);
        decoded += part;
    }
    EXPECT_EQ(decoded, longSubject);
    EXPECT_FALSE(encoded.contains("\r\n\r\n"));
}

TEST(MailHeaders, UrlUsesImplicitTlsOnlyOnPort465)
{
    CustomMailServerParams server;
    server.smtp = "mail.example.com";
    server.port = 465;
    EXPECT_EQ(CMailAlarmSender::MakeUrl(server), CString("smtps://mail.example.com:465"));
    server.port = 587;
    EXPECT_EQ(CMailAlarmSender::MakeUrl(server), CString("smtp://mail.example.com:587"));
}

// The fuzz targets' corpora: every rule text and every address list keeps the rules.
TEST(MailInputCorpus, EveryCorpusInputKeepsTheRules)
{
    const struct
    {
        const char* folder;
        void (*check)(const QByteArray&);
    } corpora[] = {{"tests/platform/vossik/mail_rule_corpus", &test::CheckFrequencyRuleText},
                   {"tests/platform/vossik/mail_address_corpus", &test::CheckAddressListText}};
    for (const auto& corpus : corpora) {
        const QDir folder(test::SourcePath(QString::fromLatin1(corpus.folder)));
        const QStringList files = folder.entryList(QDir::Files, QDir::Name);
        // Without this a wrong path would give an empty list and the test would pass having
        // checked nothing.
        ASSERT_FALSE(files.isEmpty()) << corpus.folder;
        for (const QString& name : files) {
            // Adds the file name to a failure message, since the loop goes on to the next file
            // after a failed check.
            SCOPED_TRACE(name.toStdString());
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_NO_THROW(corpus.check(file.readAll()));
        }
    }
}
