/*
 * Checks that the text, binary and memory streams hold the same records: what a writer puts out
 * reads back bit for bit, content unknown to a reader is skipped, and broken input ends in
 * CFormatException. The tests on StreamEncodingTest run once per encoding through StreamPair,
 * where everything is written to Out() first and In() then gives a reader over it. WriteRecord and
 * ReadRecord play a newer writer and an older reader, and several tests share their record.
 * BinaryHeader and AppendRecordHeader build binary input by hand, with sizes and kinds chosen
 * freely. The StreamTest cases cover details of single formats, files on disk and misuse of a
 * writer.
 */
#include "StreamTestSupport.h"

#include "platform/dravune/StreamCopy.h"
#include "platform/framework/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace tessaro::test {
namespace {

// Has no state of its own; each test builds a StreamPair from GetParam(), so the encodings cannot
// influence one another.
class StreamEncodingTest : public ::testing::TestWithParam<Encoding>
{};

// The lambda turns the parameter into part of the test name. Google Test accepts only letters,
// digits and underscores there, so EncodingName must keep to them.
INSTANTIATE_TEST_SUITE_P(Encodings, StreamEncodingTest,
                         ::testing::Values(Encoding::Text, Encoding::Binary, Encoding::Memory),
                         [](const auto& info) { return EncodingName(info.param); });

// Comparing bit patterns is stricter than ==, which takes 0.0 and -0.0 as equal and a NaN as
// different from itself.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// Both ends of the 32-bit range are included. The minimum has no positive counterpart, so a reader
// that parsed the digits first and negated afterwards would overflow on it.
const std::vector<std::int32_t> kInts = {
    0, 1, -1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 1234567};

// Values whose bits are easily lost on the way through decimal text: the sign of zero, denormals,
// infinities and fractions without an exact binary form. The last two are NaNs that differ in sign
// and payload, so callers must compare through Bits.
std::vector<double> Doubles()
{
    return {0.0,
            -0.0,
            std::bit_cast<double>(std::uint64_t{1}), // the no-value marker, a denormal
            0.1,
            -273.15,
            3.141592653589793,
            std::numeric_limits<double>::max(),
            std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::min(),
            std::numeric_limits<double>::denorm_min() * 12345,
            std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(),
            std::bit_cast<double>(std::uint64_t{0x7FF8000000000123}), // NaN with a payload
            std::bit_cast<double>(std::uint64_t{0xFFF0000000000001})};
}

// Texts that collide with the syntax of the text format or with C strings. The one with the zero
// byte passes its length, 8 + 1 + 4 = 13, because a plain literal would end at the zero. The C
// after the degree sign is spelled \x43, since a literal C would be taken as one more hex digit of
// \xB0.
const std::vector<CString> kTexts = {CString(""),
                                     CString("plain"),
                                     CString("with \"quotes\" and \\backslash\\"),
                                     CString("lines\nand\ttabs\r\n"),
                                     CString(std::string("embedded\0zero", 13)),
                                     CString("Temperatur \xC2\xB0\x43 \xE2\x82\xAC"), // valid UTF-8
                                     CString("latin1 \xE4\xF6\xFC \xFF\x80"),         // not UTF-8
                                     CString("{ } } { braces"),
                                     CString("\x01\x1F\x7F control")};

// Keys that would be read as syntax if a text writer put them out bare: a brace opens or closes a
// block, a space ends the word, and an empty key leaves nothing to read.
const std::vector<CString> kKeys = {
    CString("index"), CString(""),           CString("with space"),    CString("}"),
    CString("{"),     CString("\"quoted\""), CString("CONFIG\\Scale"), CString("schl\xC3\xBCssel")};

QByteArray AllByteValues()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

// Records are read in the order they were written, not looked up by key, so the reading half must
// mirror the writing half step by step. A record added to one half needs its partner at the same
// place in the other.
TEST_P(StreamEncodingTest, EveryValueKindReadsBackExactly)
{
    StreamPair streams(GetParam());
    IOStream& out = streams.Out();
    for (const std::int32_t value : kInts)
        out.WriteInt("int", value);
    for (const double value : Doubles())
        out.WriteDbl("dbl", value, 2); // a precision hint never loses bits
    out.WriteBool("yes", true);
    out.WriteBool("no", false);
    for (const CString& text : kTexts)
        out.WriteStr("str", text);
    out.WriteBin("empty", QByteArray());
    out.WriteBin("bytes", AllByteValues(), 1);
    const std::int32_t point[2] = {-5, 70000};
    out.WriteKey("point");
    // The value goes out as raw bytes with a tag, here 5, that comes back unchanged; the stream
    // does not interpret either. 70000 does not fit in 16 bits, so a shortened element would show.
    out.WriteTyped(5, point, sizeof(point));
    out.WriteKey("emptytyped");
    // A null pointer is allowed together with size 0, and the tag still has to survive.
    out.WriteTyped(9, nullptr, 0);
    for (const CString& key : kKeys)
        out.WriteInt(key, 7);

    IIStream& in = streams.In();
    CString key;
    for (const std::int32_t value : kInts) {
        ASSERT_TRUE(in.ReadKey(key));
        EXPECT_EQ(key, CString("int"));
        EXPECT_EQ(in.GetValueType(), StreamValueType::Int);
        EXPECT_EQ(in.ReadInt(), value);
    }
    for (const double value : Doubles()) {
        ASSERT_TRUE(in.ReadKey(key));
        EXPECT_EQ(Bits(in.ReadDbl()), Bits(value)) << value;
    }
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_TRUE(in.ReadBool());
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_FALSE(in.ReadBool());
    for (const CString& text : kTexts) {
        ASSERT_TRUE(in.ReadKey(key));
        // str() gives a std::string, whose comparison covers all 13 characters of the text with
        // the embedded zero.
        EXPECT_EQ(in.ReadStr().str(), text.str());
    }
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_TRUE(in.ReadBin().isEmpty());
    ASSERT_TRUE(in.ReadKey(key));
    QByteArray bytes;
    qsizetype length = 0;
    in.ReadBin(bytes, length);
    EXPECT_EQ(bytes, AllByteValues());
    EXPECT_EQ(length, 256);
    ASSERT_TRUE(in.ReadKey(key));
    std::int32_t tag = 0;
    const QByteArray typed = in.ReadTyped(tag);
    EXPECT_EQ(tag, 5);
    // Two 32-bit integers make 8 bytes. This must be an ASSERT, as the memcmp below would read
    // past the end of a shorter result.
    ASSERT_EQ(typed.size(), 8);
    EXPECT_EQ(std::memcmp(typed.constData(), point, 8), 0);
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_TRUE(in.ReadTyped(tag).isEmpty());
    EXPECT_EQ(tag, 9);
    for (const CString& expected : kKeys) {
        ASSERT_TRUE(in.ReadKey(key));
        EXPECT_EQ(key.str(), expected.str());
        EXPECT_EQ(in.ReadInt(), 7);
    }
    EXPECT_FALSE(in.ReadKey(key));
    EXPECT_FALSE(in.ReadKey(key)); // the end stays the end
}

// What an older program writes and reads: a record with a nested "filters" block.
void WriteRecord(IOStream& out, bool newerExtras)
{
    // The extras go between and inside the known records, so a reader that skips them wrongly
    // misses "count", "hidden" or "after" later on.
    out.BeginBlock("object");
    out.WriteInt("index", 3);
    if (newerExtras) {
        out.WriteStr("future_text", "ignored");
        out.BeginBlock("future_block");
        out.BeginBlock("deeper");
        out.WriteDbl("x", 1.5);
        // A long value within two unknown blocks, so skipping "future_block" has to pass over
        // nested blocks and bulk data together.
        out.WriteBin("blob", QByteArray(1000, 'z'));
        out.EndBlock();
        out.EndBlock();
    }
    out.BeginBlock("filters");
    out.WriteInt("count", 2);
    if (newerExtras)
        out.WriteBool("future_flag", true);
    out.EndBlock();
    out.WriteBool("hidden", true);
    out.EndBlock();
    // Lies at the top level, so it is found only if the reader left "object" at exactly the right
    // place.
    out.WriteStr("after", "tail");
}

// The defaults differ from all that WriteRecord writes (3, 2, true and "tail"), so a field that
// was never read shows up in the expectations.
struct OldRecord
{
    int index = 0;
    int count = 0;
    bool hidden = false;
    CString after;
};

// Reads the keys an older program knows; everything else is skipped (or left unread).
OldRecord ReadRecord(IIStream& in, bool skipExplicitly)
{
    // One key variable serves all three loops. An inner loop overwrites it, which does no harm
    // because the branch has been chosen by then and the outer loop reads the next key before
    // comparing again.
    OldRecord record;
    CString key;
    while (in.ReadKey(key)) {
        if (key == "object") {
            in.EnterBlock();
            // ReadKey returns false at the end of the block as well as at the end of the stream.
            // No LeaveBlock is needed then: the next ReadKey goes on in the enclosing block, which
            // is how "hidden" is found after "filters".
            while (in.ReadKey(key)) {
                if (key == "index") {
                    record.index = in.ReadInt();
                } else if (key == "hidden") {
                    record.hidden = in.ReadBool();
                } else if (key == "filters") {
                    in.EnterBlock();
                    while (in.ReadKey(key)) {
                        if (key == "count")
                            record.count = in.ReadInt();
                        else if (skipExplicitly)
                            in.SkipValue();
                    }
                } else if (skipExplicitly) {
                    // Without this call the value stays unread, and the next ReadKey has to pass
                    // over it by itself. Both ways must give the same record.
                    in.SkipValue();
                }
            }
        } else if (key == "after") {
            record.after = in.ReadStr();
        }
    }
    return record;
}

// Runs the older reader twice over the newer record, once calling SkipValue for unknown keys and
// once just asking for the next key.
TEST_P(StreamEncodingTest, UnknownKeysAndBlocksOfANewerWriterAreSkipped)
{
    for (const bool skipExplicitly : {true, false}) {
        StreamPair streams(GetParam());
        WriteRecord(streams.Out(), true);
        const OldRecord record = ReadRecord(streams.In(), skipExplicitly);
        EXPECT_EQ(record.index, 3);
        EXPECT_EQ(record.count, 2);
        EXPECT_TRUE(record.hidden);
        EXPECT_EQ(record.after, CString("tail"));
    }
}

// Leaves "object" after its first value, while the future block, "filters" and "hidden" are still
// unread. Depth 0 is the top level, and the next key there must be "after".
TEST_P(StreamEncodingTest, LeaveBlockSkipsTheRestOfTheBlock)
{
    StreamPair streams(GetParam());
    WriteRecord(streams.Out(), true);
    IIStream& in = streams.In();
    CString key;
    ASSERT_TRUE(in.ReadKey(key));
    in.EnterBlock();
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_EQ(in.ReadInt(), 3);
    in.LeaveBlock();
    EXPECT_EQ(in.GetDepth(), 0);
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_EQ(key, CString("after"));
}

// The records go from the first encoding to another and back. Comparing the final bytes with the
// source checks keys, order, kinds, values and nesting at once, without naming a single one.
TEST_P(StreamEncodingTest, CopyIntoTheOtherEncodingKeepsEveryValue)
{
    StreamPair source(GetParam());
    WriteRecord(source.Out(), true);
    // Text goes through binary, while binary and memory go through text, so a text form is part of
    // each round trip.
    const Encoding other = GetParam() == Encoding::Text ? Encoding::Binary : Encoding::Text;
    StreamPair copy(other);
    CopyStreamRecords(source.In(), copy.Out());
    StreamPair again(GetParam());
    CopyStreamRecords(copy.In(), again.Out());
    EXPECT_EQ(again.Bytes(), source.Bytes());
}

TEST_P(StreamEncodingTest, CheckFailsTheReadWithAFormatError)
{
    StreamPair streams(GetParam());
    streams.Out().WriteBin("kernel", QByteArray(100, '\0'));
    // Gives the last ReadKey something to find. Without it that call would stand at the end of the
    // data, where a healthy stream returns false.
    streams.Out().WriteInt("next", 1);
    IIStream& in = streams.In();
    CString key;
    ASSERT_TRUE(in.ReadKey(key));
    const QByteArray kernel = in.ReadBin();
    try {
        // The kernel has 100 bytes, so the condition is false and Check must throw with the given
        // message.
        in.Check(kernel.size() == 104, "kernel of the wrong size");
        FAIL() << "Check did not throw";
    } catch (const CFormatException& error) {
        EXPECT_NE(CString(error.what()).Find("kernel of the wrong size"), -1);
        EXPECT_NE(CString(error.what()).Find("test"), -1); // names the source
    }
    EXPECT_TRUE(in.IsFailed());
    EXPECT_THROW(in.ReadKey(key), CFormatException); // a failed stream stays failed
}

// Covers two mismatches: a string read as an integer and a block read as a string.
TEST_P(StreamEncodingTest, ReadingTheWrongKindIsAFormatError)
{
    StreamPair streams(GetParam());
    streams.Out().WriteStr("name", "x");
    streams.Out().BeginBlock("block");
    streams.Out().EndBlock();
    IIStream& in = streams.In();
    CString key;
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_THROW(in.ReadInt(), CFormatException);

    // The first reader has failed, so a new start is needed. In() replaces the text or binary
    // reader, which leaves the reference "in" dangling, and rewinds the memory stream, which must
    // also clear its failed state.
    IIStream& again = streams.In();
    ASSERT_TRUE(again.ReadKey(key));
    // Steps over the unread value of "name" to reach "block".
    ASSERT_TRUE(again.ReadKey(key));
    EXPECT_THROW(again.ReadStr(), CFormatException);
}

// User data is a side table of the stream object. A key that was never set gives the default
// passed in, here 96.
TEST_P(StreamEncodingTest, UserDataTravelsWithTheStream)
{
    StreamPair streams(GetParam());
    streams.Out().SetUserData("DPI", 144);
    EXPECT_EQ(streams.Out().GetUserData("DPI", 96).toInt(), 144);
    EXPECT_EQ(streams.Out().GetUserData("other", 96).toInt(), 96);
}

// Cuts the stream at each length from 0 to one byte short of the whole and sends the rest through
// both readers. An exception other than CFormatException would escape from ReadThroughAllReaders
// and fail the test.
TEST_P(StreamEncodingTest, EveryTruncationFailsCleanly)
{
    StreamPair streams(GetParam());
    WriteRecord(streams.Out(), true);
    const QByteArray whole = streams.Bytes();
    ASSERT_EQ(ReadThroughAllReaders(whole), 2); // the other encoding's reader refuses it
    // Counts the cuts at which both readers fail in both passes, which makes 4.
    int failed = 0;
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const int failures = ReadThroughAllReaders(whole.left(length));
        // Text cut at a record boundary is still a valid (shorter) text stream at the top level
        // only outside blocks; here every record sits in a block or after it, so most cuts fail.
        failed += failures == 4 ? 1 : 0;
    }
    EXPECT_GT(failed, whole.size() / 2);
}

// The number of failures is not checked, because a changed byte can still give a valid stream, for
// instance inside a string. What counts is that no other exception gets out.
TEST_P(StreamEncodingTest, CorruptedBytesFailCleanly)
{
    StreamPair streams(GetParam());
    WriteRecord(streams.Out(), true);
    const QByteArray whole = streams.Bytes();
    const char replacements[] = {'\0', '\xFF', '{', '}', '"', ' ', '7'};
    // Each position costs 7 replacements times 4 passes, 28 reads of the stream. Above 2000 bytes
    // only every seventh position is tried to keep the run short.
    for (qsizetype i = 0; i < whole.size(); i += (whole.size() > 2000 ? 7 : 1)) {
        for (const char replacement : replacements) {
            QByteArray corrupted = whole;
            corrupted[i] = replacement;
            ReadThroughAllReaders(corrupted); // must not crash or throw anything else
        }
    }
}

TEST(StreamTest, NewerVersionIsAClearError)
{
    COStreamBinary binary;
    // A writer that has written no records still gives a complete header, so changing byte 4
    // alters the announced version and nothing else.
    QByteArray data = binary.GetData();
    data[4] = 2;
    CIStreamBinary binaryIn;
    try {
        binaryIn.OpenFromData(data, QStringLiteral("future.bin"));
        // Reached only if opening succeeded; without it a reader that accepts the newer version
        // would pass unnoticed.
        FAIL();
    } catch (const CFormatException& error) {
        EXPECT_NE(CString(error.what()).Find("newer version"), -1) << error.what();
    }
    CIStreamText textIn;
    try {
        // In text the version is the number after the leading word; the writers here put 1.
        textIn.OpenFromString("calvetro-stream 2\nkey i 1\n", QStringLiteral("future.txt"));
        FAIL();
    } catch (const CFormatException& error) {
        EXPECT_NE(CString(error.what()).Find("newer version"), -1) << error.what();
    }
}

// Refusal comes at opening, before any key is read. Empty input counts as foreign too, since even
// a stream without records has a header.
TEST(StreamTest, ForeignDataIsRefused)
{
    CIStreamText text;
    EXPECT_THROW(text.OpenFromString("hello world"), CFormatException);
    EXPECT_THROW(text.OpenFromString(""), CFormatException);
    CIStreamBinary binary;
    EXPECT_THROW(binary.OpenFromData(QByteArray("CVS")), CFormatException);
    // The length is passed because the data holds zero bytes, at which a C string would end.
    EXPECT_THROW(binary.OpenFromData(QByteArray("PK\x03\x04\x01\x00\x00\x00", 8)), CFormatException);
}

// Taken from a real writer, so hand-built streams follow the header format when it changes.
QByteArray BinaryHeader()
{
    return COStreamBinary().GetData();
}

// Lays out what precedes a value: one byte for the kind, two for the key length, the key, then
// four for the value size, both numbers with the low byte first. A key "i" thus costs 1 + 2 + 1 +
// 4 = 8 bytes, and a size of 9 is stored as 09 00 00 00. The size is written as given, whether or
// not that many bytes follow. Keys must stay below 65536 bytes.
void AppendRecordHeader(QByteArray& data, StreamValueType type, const QByteArray& key, std::uint32_t size)
{
    data.append(static_cast<char>(type));
    data.append(static_cast<char>(key.size() & 0xFF));
    data.append(static_cast<char>(key.size() >> 8));
    data.append(key);
    for (int i = 0; i < 4; ++i)
        data.append(static_cast<char>((size >> (8 * i)) & 0xFF));
}

// The header promises 4294967295 bytes and 3 follow. ReadKey itself must throw, so the size is
// compared with the remaining input before anyone asks for the value.
TEST(StreamTest, BinaryLengthBeyondTheInputIsRefusedWithoutAllocating)
{
    QByteArray data = BinaryHeader();
    AppendRecordHeader(data, StreamValueType::Binary, "huge", 0xFFFFFFFFu);
    data.append("abc");
    CIStreamBinary in;
    in.OpenFromData(data);
    CString key;
    EXPECT_THROW(in.ReadKey(key), CFormatException);
}

// All 12 bytes of the inner record are present in the input, so a check against the end of the
// data would let it through. Only the bound of the enclosing block, 9 bytes, can refuse it.
TEST(StreamTest, BinaryValueLongerThanItsBlockIsRefused)
{
    QByteArray data = BinaryHeader();
    AppendRecordHeader(data, StreamValueType::Block, "outer", 9);
    AppendRecordHeader(data, StreamValueType::Int, "i", 4); // 8 bytes of header + 4 > 9
    data.append("\1\0\0\0", 4);
    CIStreamBinary in;
    in.OpenFromData(data);
    CString key;
    ASSERT_TRUE(in.ReadKey(key));
    in.EnterBlock();
    EXPECT_THROW(in.ReadKey(key), CFormatException);
}

// The size in the header lets a reader pass over a kind it does not know: the second ReadKey jumps
// the 3 bytes of "future" without a SkipValue. The known value is 42 with its low byte first.
TEST(StreamTest, BinaryRecordOfAnUnknownKindIsSkipped)
{
    QByteArray data = BinaryHeader();
    AppendRecordHeader(data, static_cast<StreamValueType>(42), "future", 3);
    data.append("xyz");
    AppendRecordHeader(data, StreamValueType::Int, "known", 4);
    data.append("\x2A\0\0\0", 4);
    CIStreamBinary in;
    in.OpenFromData(data);
    CString key;
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_EQ(in.GetValueType(), StreamValueType::Unknown);
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_EQ(in.ReadInt(), 42);
}

TEST(StreamTest, NestingDeeperThanTheLimitIsRefused)
{
    const int depth = IIStream::kMaxDepth + 10;
    COStreamBinary binary;
    COStreamText text;
    // The casts give both pointers one type, without which the braced list would not compile. The
    // writers take the excess nesting without complaint; the limit is tested on the reading side.
    for (IOStream* out : {static_cast<IOStream*>(&binary), static_cast<IOStream*>(&text)}) {
        for (int i = 0; i < depth; ++i)
            out->BeginBlock("b");
        for (int i = 0; i < depth; ++i)
            out->EndBlock();
    }
    const QByteArray inputs[] = {binary.GetData(), QByteArray::fromStdString(text.GetString().str())};
    // Binary: the text reader refuses it twice, reading it fails, skipping it whole by its size
    // does not. Text: the binary reader refuses it twice, reading and skipping both fail.
    EXPECT_EQ(ReadThroughAllReaders(inputs[0]), 3);
    EXPECT_EQ(ReadThroughAllReaders(inputs[1]), 4);
    // Skipping a deep block as a whole is bounded too in text (binary skips it by its size).
    CIStreamText in;
    in.OpenFromData(inputs[1]);
    CString key;
    ASSERT_TRUE(in.ReadKey(key));
    EXPECT_THROW(in.SkipValue(), CFormatException);
}

// The inputs break the text format in different places: blocks and strings left open, stray
// braces, bad escapes, unknown kind letters, odd hex digits and numbers out of range, such as
// 99999999999 for a 32-bit integer.
TEST(StreamTest, HostileTextInputsFailCleanly)
{
    const char* inputs[] = {
        "calvetro-stream 1 a {",
        "calvetro-stream 1 }",
        "calvetro-stream 1 a i",
        "calvetro-stream 1 a i 99999999999",
        "calvetro-stream 1 a i 12abc",
        "calvetro-stream 1 a d 1e99999",
        "calvetro-stream 1 a d nan:zz",
        "calvetro-stream 1 a d nan:0",
        "calvetro-stream 1 a b 2",
        "calvetro-stream 1 a s \"unterminated",
        "calvetro-stream 1 a s \"bad \\q escape\"",
        "calvetro-stream 1 a s \"\\x4",
        "calvetro-stream 1 a s \"x\"y",
        "calvetro-stream 1 a x #abc",
        "calvetro-stream 1 a x #zz",
        "calvetro-stream 1 a x 12",
        "calvetro-stream 1 a t 5",
        "calvetro-stream 1 a q 1",
        "calvetro-stream 1 a ii 1",
        "calvetro-stream 1 \"key",
        "calvetro-stream 1 a { b { c i 1 }",
        "calvetro-stream 1 a { } }",
        "calvetro-stream 1 a }x",
        "calvetro-stream -1",
        "calvetro-stream",
    };
    for (const char* input : inputs)
        EXPECT_GE(ReadThroughAllReaders(QByteArray(input)), 2) << input;
}

// Line breaks and indentation are only layout: the same record on a single line must read back as
// well. The second argument of OpenFromString is a label that GetPath returns; no file is opened
// for it.
TEST(StreamTest, TextTraitsGiveOneLineThatReadsBack)
{
    COStreamText out;
    out.SetTraits(COStreamText::TraitSingleLine | COStreamText::TraitNoIndent);
    WriteRecord(out, false);
    const CString text = out.GetString();
    EXPECT_EQ(text.Find('\n'), -1);
    CIStreamText in;
    in.OpenFromString(text, QStringLiteral("Conditions\\ConditionsList"));
    const OldRecord record = ReadRecord(in, true);
    EXPECT_EQ(record.count, 2);
    EXPECT_EQ(in.GetPath(), QStringLiteral("Conditions\\ConditionsList"));
}

TEST(StreamTest, TextIsHumanReadable)
{
    COStreamText out;
    out.BeginBlock("placer");
    out.WriteInt("type", 2);
    out.WriteDbl("marker", std::bit_cast<double>(std::uint64_t{1}));
    out.EndBlock();
    // Pins the exact layout: two spaces of indent per level, a letter for the kind before the
    // value and no line break after the last brace. 5e-324 is the shortest decimal that reads back
    // as the double with bit pattern 1.
    EXPECT_EQ(out.GetString().str(), "calvetro-stream 1\nplacer {\n  type i 2\n  marker d 5e-324\n}");
}

TEST(StreamTest, FilesAreWrittenOnCloseOnlyAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString textPath = dir.filePath("places.wmm");
    const QString binaryPath = dir.filePath("document.bin");
    {
        COStreamText text(textPath);
        WriteRecord(text, false);
        text.Close();
        COStreamBinary binary(binaryPath);
        WriteRecord(binary, false);
        binary.Close();
    }
    // The temporary reader lives until the end of the full expression, so the reference is valid
    // throughout ReadRecord.
    EXPECT_EQ(ReadRecord(*std::make_unique<CIStreamText>(textPath), true).index, 3);
    CIStreamBinary binaryIn(binaryPath);
    EXPECT_EQ(ReadRecord(binaryIn, true).count, 2);
    EXPECT_EQ(binaryIn.GetPath(), binaryPath);

    // A writer abandoned midway (an exception while saving) leaves the old file as it was.
    QFile before(textPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    {
        // Goes out of scope without Close, as it would when an exception unwinds a save. The
        // destructor must drop the new content.
        COStreamText text(textPath);
        text.WriteInt("partial", 1);
    }
    QFile after(textPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
    // The two are places.wmm and document.bin.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
}

// A writer reports a bad path at Close, since neither its construction nor WriteInt touches the
// target. The readers open their file in the constructor and throw there.
TEST(StreamTest, FileErrorsAreReported)
{
    QTemporaryDir dir;
    COStreamText text(dir.filePath("missing/folder/file.txt"));
    text.WriteInt("a", 1);
    EXPECT_THROW(text.Close(), CFileException);
    EXPECT_THROW(CIStreamText(dir.filePath("absent.txt")), CFileException);
    EXPECT_THROW(CIStreamBinary(dir.filePath("absent.bin")), CFileException);
}

// One object is writer and reader here, so it has to be rewound before each reading. A stream
// built from the data of another starts at the beginning, and a cleared one simply has no keys.
TEST(StreamTest, MemoryStreamRewindsAndCanBeReopenedFromItsData)
{
    CStreamMemory memory;
    WriteRecord(memory, true);
    memory.Rewind();
    EXPECT_EQ(ReadRecord(memory, true).index, 3);
    memory.Rewind();
    EXPECT_EQ(ReadRecord(memory, false).count, 2);
    CStreamMemory copy(memory.GetData());
    EXPECT_EQ(ReadRecord(copy, true).after, CString("tail"));
    memory.Clear();
    memory.Rewind();
    CString key;
    EXPECT_FALSE(memory.ReadKey(key));
}

// Calls in the wrong order throw CCustomException, not the CFormatException kept for bad data: a
// value without a key, an end without a block, two keys in a row, and Close with a key or block
// still open. Each refused call must leave the state as it was, because the test goes on with the
// same writer and expects the pending key "a" to accept its value and the final Close to succeed.
TEST(StreamTest, WriterMisuseIsAProgrammingError)
{
    COStreamBinary out;
    EXPECT_THROW(out.WriteInt(1), CCustomException);
    EXPECT_THROW(out.EndBlock(), CCustomException);
    out.WriteKey("a");
    EXPECT_THROW(out.WriteKey("b"), CCustomException);
    EXPECT_THROW(out.Close(), CCustomException);
    out.WriteInt(1);
    out.BeginBlock("open");
    EXPECT_THROW(out.Close(), CCustomException);
    EXPECT_TRUE(out.EndBlock());
    EXPECT_NO_THROW(out.Close());
}

} // namespace
} // namespace tessaro::test
