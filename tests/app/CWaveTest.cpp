// Wave sounds: the format record and blocks stored and read back, broken records refused, and the
// books the output device keeps as buffers are reported played (through a recording output, since
// the system offers none).
#include "app/CWave.h"
#include "app/CWaveOutDevice.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace tessaro;

namespace {

// The block is created at its final size and filled through its own buffer; `value` is the number
// stored beside the bytes. An empty vector gives a block of size 0.
std::unique_ptr<CWaveBlock> MakeBlock(std::vector<std::uint8_t> bytes, std::uint32_t value)
{
    auto block = std::make_unique<CWaveBlock>(std::uint32_t(bytes.size()), value);
    // With no bytes either pointer may be null, and memcpy must not be given a null pointer even
    // for a length of zero.
    if (!bytes.empty())
        std::memcpy(block->GetData(), bytes.data(), bytes.size());
    return block;
}

// Each block holds three bytes and carries its index both as its first byte and as its value, so
// the blocks can be told apart: the second one holds 1, 128, 255 and the value 1.
void AddBlocks(CWave& wave, int count)
{
    for (int i = 0; i < count; ++i)
        wave.GetBlockList().AddTail(MakeBlock({std::uint8_t(i), 128, 255}, std::uint32_t(i)));
}

// Records what the device asks of the output.
class RecordingOutput : public IWaveOutput
{
public:
    // The device takes ownership of the output, so the records live in a separate object that the
    // test keeps. The output holds only a reference to it: declare the log before the device, so
    // that it is destroyed after it.
    struct Log
    {
        // In the order of writing and not owned. The tests pass these pointers back to
        // OnWaveOutDone() to play the part of a finished buffer.
        std::vector<WaveOutHeader*> written;
        int opens = 0;
        int resets = 0;
        int closes = 0;
        // Read at every Open(), so a test can change the answer after the device has taken the
        // output.
        bool refuseOpen = false;
    };
    explicit RecordingOutput(Log& log) : m_log(log) {}
    bool Open(const WaveFormat&) override
    {
        ++m_log.opens;
        return !m_log.refuseOpen;
    }
    // Accepts the buffer without playing it. It therefore stays queued until the test itself
    // reports it done, which makes every state in between observable.
    bool Write(WaveOutHeader& header) override
    {
        m_log.written.push_back(&header);
        return true;
    }
    void Reset() override { ++m_log.resets; }
    void Close() override { ++m_log.closes; }

private:
    Log& m_log;
};

// Keeps the waves as bare addresses in the order of their ends. They are only compared, as a wave
// may already be released when the test looks at them.
class CountingNotify : public CWaveNotifyObj
{
public:
    void EndPlayback(CWave* wave) override { ended.push_back(wave); }
    std::vector<CWave*> ended;
};

} // namespace

TEST(CWaveTest, NewWaveHasThePcmDefaultsAsASixteenByteRecord)
{
    CWave wave;
    // Comparing the raw bytes pins the order, width and byte order of the fields: 32 hex digits
    // are 16 bytes, so padding or a moved field would show here.
    EXPECT_EQ(wave.GetFormat().ToBytes(), QByteArray::fromHex("01000100112b0000112b000001000800"));
    EXPECT_TRUE(wave.GetFormat().IsValid());
    EXPECT_TRUE(wave.GetBlockList().IsEmpty());
    EXPECT_FALSE(wave.IsPlaying());
}

TEST(CWaveTest, WaveReadsBackWithFormatAndBlocksInEveryEncoding)
{
    CWave wave;
    WaveFormat stereo;
    // The derived fields must agree with the others: 2 channels of 16 bits make 2 * 16 / 8 = 4
    // bytes per sample frame, and 22050 * 4 = 88200 bytes per second.
    stereo.nChannels = 2;
    stereo.wBitsPerSample = 16;
    stereo.nSamplesPerSec = 22050;
    stereo.nBlockAlign = 4;
    stereo.nAvgBytesPerSec = 88200;
    ASSERT_TRUE(wave.SetFormat(stereo));
    // The three blocks cover the edges: a value with its top bit set, a block without bytes, and
    // data with zero bytes inside, which must not end the data early in either encoding.
    wave.GetBlockList().AddTail(MakeBlock({1, 2, 3, 4}, 0xDEADBEEF));
    wave.GetBlockList().AddTail(MakeBlock({}, 7));
    wave.GetBlockList().AddTail(MakeBlock({0, 255, 0, 128, 9, 9, 9, 9}, 0));

    // Shared by both encodings. A failed ASSERT leaves only this lambda, so the text form is still
    // checked when the binary one fails.
    auto check = [&](PersistentPtr<CWave> read, const char* encoding) {
        ASSERT_NE(read, nullptr) << encoding;
        EXPECT_EQ(read->GetFormat(), stereo) << encoding;
        ASSERT_EQ(read->GetBlockList().GetCount(), 3) << encoding;
        for (int i = 0; i < 3; ++i) {
            const CWaveBlock* expected = wave.GetBlockList().GetAt(i);
            const CWaveBlock* got = read->GetBlockList().GetAt(i);
            EXPECT_EQ(got->GetValue(), expected->GetValue()) << encoding << " block " << i;
            // Must hold before the bytes are compared, because the comparison reads as many bytes
            // from the expected block as the block read back claims to have.
            ASSERT_EQ(got->GetSize(), expected->GetSize()) << encoding << " block " << i;
            // An empty block holds no buffer at all: compared as ranges, never with memcmp on null.
            EXPECT_TRUE(std::equal(got->GetData(), got->GetData() + got->GetSize(), expected->GetData()))
                << encoding << " block " << i;
        }
    };
    CStreamMemory binary;
    ASSERT_TRUE(wave.Save(binary));
    binary.Rewind();
    check(IPersistentFactory::ReadObject<CWave>(binary), "binary");

    COStreamText text;
    ASSERT_TRUE(wave.Save(text));
    CIStreamText textIn;
    textIn.OpenFromString(text.GetString());
    check(IPersistentFactory::ReadObject<CWave>(textIn), "text");
}

TEST(CWaveTest, BrokenFormatRecordsAndBlocksAreRefused)
{
    // Starts from the valid default record and lets the caller change it, so that a refusal can be
    // put down to the one byte that differs.
    auto formatWith = [](auto change) {
        WaveFormat format;
        QByteArray bytes = format.ToBytes();
        change(bytes);
        return bytes;
    };
    struct Case
    {
        const char* name;
        QByteArray format;
    };
    // The first record lacks its last two bytes, 14 instead of 16. Each of the others keeps the
    // full length and breaks one field through its low byte.
    const Case cases[] = {
        {"short record", WaveFormat().ToBytes().left(14)},
        {"not PCM", formatWith([](QByteArray& b) { b[0] = 2; })},
        {"no channels", formatWith([](QByteArray& b) { b[2] = 0; })},
        {"block alignment disagrees", formatWith([](QByteArray& b) { b[12] = 3; })},
        {"byte rate disagrees", formatWith([](QByteArray& b) { b[8] = 1; })},
        {"12 bits per sample", formatWith([](QByteArray& b) { b[14] = 12; })},
    };
    for (const Case& c : cases) {
        CStreamMemory stream;
        stream.BeginBlock("CWave");
        stream.WriteBin("format", c.format);
        stream.EndBlock();
        stream.Rewind();
        EXPECT_THROW(IPersistentFactory::ReadObject<CWave>(stream), CFormatException) << c.name;
    }

    // A block whose count is not the number of its bytes.
    CStreamMemory stream;
    stream.BeginBlock("CWaveBlock");
    stream.WriteInt("value", 1);
    // The count claims 5 bytes while the data holds 3; the terminating zero of "abc" is not part
    // of the QByteArray.
    stream.WriteInt("count", 5);
    stream.WriteBin("data", QByteArray("abc"));
    stream.EndBlock();
    stream.Rewind();
    EXPECT_THROW(IPersistentFactory::ReadObject<CWaveBlock>(stream), CFormatException);
}

TEST(CWaveTest, WaveClassesAreCreatedByName)
{
    for (const char* name : {"CWave", "CWaveBlock", "CWaveBlockList"}) {
        IPersistentFactory* factory = IPersistentFactory::Find(name);
        ASSERT_NE(factory, nullptr) << name;
        PersistentPtr<> object = factory->CreateObject(PersistentContext());
        ASSERT_NE(object, nullptr) << name;
        // The name used for the lookup must be the one the object gives as its own, or an object
        // would be stored under one class name and created as another.
        EXPECT_EQ(object->GetPersistID(), CString(name));
    }
}

TEST(CWaveTest, DeviceKeepsTheBooksUntilTheLastBufferIsPlayed)
{
    RecordingOutput::Log log;
    CWaveOutDevice device;
    device.SetOutput(std::make_unique<RecordingOutput>(log));
    CountingNotify notify;
    CWave wave;
    wave.SetNotifyObject(&notify);
    AddBlocks(wave, 3);

    ASSERT_TRUE(wave.Play(&device));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(log.opens, 1);
    EXPECT_EQ(device.GetQueuedCount(), 3);
    EXPECT_EQ(wave.GetPlayCount(), 3);
    ASSERT_EQ(log.written.size(), 3u);
    EXPECT_EQ(log.written[1]->length, 3u);
    // The header points into the block itself and not at a copy, so the blocks must stay alive and
    // unchanged while they are queued.
    EXPECT_EQ(log.written[1]->data, wave.GetBlockList().GetAt(1)->GetData());

    device.OnWaveOutDone(log.written[0]);
    device.OnWaveOutDone(log.written[1]);
    // Two of three buffers are done: both counts fall from 3 to 1, and neither the notification
    // nor the closing of the output may come yet.
    EXPECT_EQ(device.GetQueuedCount(), 1);
    EXPECT_EQ(wave.GetPlayCount(), 1);
    EXPECT_TRUE(notify.ended.empty());
    EXPECT_TRUE(device.IsOpen());

    device.OnWaveOutDone(log.written[2]);
    EXPECT_EQ(device.GetQueuedCount(), 0);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(log.resets, 1);
    EXPECT_EQ(log.closes, 1);
    EXPECT_FALSE(wave.IsPlaying());
    EXPECT_EQ(notify.ended, std::vector<CWave*>{&wave});

    device.OnWaveOutDone(log.written[2]); // reported twice: ignored
    EXPECT_EQ(notify.ended.size(), 1u);
}

TEST(CWaveTest, SelfReleasingWaveIsReleasedAfterItsNotification)
{
    RecordingOutput::Log log;
    CWaveOutDevice device;
    device.SetOutput(std::make_unique<RecordingOutput>(log));
    CountingNotify notify;
    auto wave = std::make_unique<CWave>();
    wave->SetNotifyObject(&notify);
    AddBlocks(*wave, 2);
    // Ownership moves to the device below. The pointer may be dereferenced only while the device
    // still holds the wave; after the last buffer it serves as an address to compare.
    CWave* playing = wave.get();

    ASSERT_TRUE(CWave::PlayAndRelease(std::move(wave), &device));
    EXPECT_TRUE(playing->IsSelfReleasing());
    EXPECT_EQ(device.GetReleasingCount(), 1);
    device.OnWaveOutDone(log.written[0]);
    EXPECT_EQ(device.GetReleasingCount(), 1);
    device.OnWaveOutDone(log.written[1]);
    EXPECT_EQ(notify.ended, std::vector<CWave*>{playing});
    EXPECT_EQ(device.GetReleasingCount(), 0);
}

TEST(CWaveTest, WavesThatCannotPlaySayWhy)
{
    CWave wave;
    AddBlocks(wave, 1);
    CString error;
    CWaveOutDevice silent;
    EXPECT_FALSE(wave.Play(&silent, &error));
    EXPECT_EQ(error, CWaveOutDevice::GetNoOutputText());
    EXPECT_FALSE(CWaveOutDevice::GetDefault().HasOutput()) << "the program's device has no output here";

    auto released = std::make_unique<CWave>();
    AddBlocks(*released, 1);
    // The wave is handed over even when playing fails: the device must not keep it, since no
    // buffer would ever come back to trigger its release.
    EXPECT_FALSE(CWave::PlayAndRelease(std::move(released), &silent));
    EXPECT_EQ(silent.GetReleasingCount(), 0) << "released at once";

    RecordingOutput::Log log;
    CWaveOutDevice device;
    device.SetOutput(std::make_unique<RecordingOutput>(log));
    CWave empty;
    // A wave without blocks has nothing to queue and is refused before the output is opened.
    EXPECT_FALSE(empty.Play(&device, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(device.IsOpen());

    ASSERT_TRUE(wave.Play(&device));
    CWave other;
    WaveFormat faster;
    // One byte per sample frame makes the byte rate equal to the sample rate, so both change
    // together to keep the format valid.
    faster.nSamplesPerSec = faster.nAvgBytesPerSec = 22050;
    ASSERT_TRUE(other.SetFormat(faster));
    AddBlocks(other, 1);
    EXPECT_FALSE(other.Play(&device, &error)) << "the open output plays another format";
    EXPECT_FALSE(wave.SetFormat(faster)) << "a playing wave keeps its format";

    log.refuseOpen = true;
    // The only queued buffer ends here, which closes the output. The next Play() must therefore
    // open it again and meets the refusal.
    device.OnWaveOutDone(log.written[0]);
    EXPECT_FALSE(other.Play(&device, &error)) << "the output refuses the format";
    EXPECT_FALSE(device.IsOpen());
}

TEST(CWaveTest, DestroyingAPlayingWaveEndsTheOthersAndIgnoresItsBuffers)
{
    RecordingOutput::Log log;
    CWaveOutDevice device;
    device.SetOutput(std::make_unique<RecordingOutput>(log));
    CountingNotify notify;
    CWave staying;
    staying.SetNotifyObject(&notify);
    AddBlocks(staying, 1);
    auto going = std::make_unique<CWave>();
    going->SetNotifyObject(&notify);
    AddBlocks(*going, 2);
    ASSERT_TRUE(staying.Play(&device));
    ASSERT_TRUE(going->Play(&device));
    EXPECT_EQ(device.GetQueuedCount(), 3);

    // One buffer of the staying wave and two of the going one are queued. Destroying the latter
    // resets the output, which drops all three, so the staying wave ends too and is notified.
    going.reset();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.GetQueuedCount(), 0);
    EXPECT_EQ(log.resets, 1);
    EXPECT_EQ(notify.ended, std::vector<CWave*>{&staying}) << "the destroyed wave is not told";
    EXPECT_FALSE(staying.IsPlaying());
    for (WaveOutHeader* header : log.written)
        device.OnWaveOutDone(header); // late reports of dropped buffers
    EXPECT_EQ(notify.ended.size(), 1u);
}
