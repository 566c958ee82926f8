// The replay source: a sequence file written with the library's writer plays as a camera, in file
// order with the file's values, once or repeatedly, at the file's own rate when none is asked;
// missing or damaged files are reported.
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ReplayThermoSource.h"

#include "platform/norvaly/CNorvalySequenceFile.h"

#include "FrameCollector.h"
#include "ManualFramePacer.h"
#include "common/TestImages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

using namespace tessaro;
using test::FrameCollector;

namespace {

// Writes short recordings into a temporary folder, plays them through ReplayThermoSource into a
// FrameCollector's buffer and compares what arrives with what was written. Pixel values and
// messages are derived from the frame index, so a received frame shows which recorded one it came
// from. A playing test connects, starts acquisition, waits for frames, stops, and then looks at
// the collected frames. Where the number of frame periods matters, a manual pacer takes the place
// of the clock.
constexpr int FrameCount = 7;

// Frames whose counts tell their index; 100 ms apart, so the file's own rate is 10 frames/s.
CString WriteRecording(const QTemporaryDir& dir, int count = FrameCount)
{
    // Pixel (0, 0) of frame 3 holds 9300. Within a frame x + y reaches at most 15 + 11 = 26, less
    // than the step of 100, so the value ranges of two frames do not overlap.
    auto frames = test::FrameSequence(count, [](int index) {
        CThermoPtr frame = test::RawImage(
            16, 12, [index](int x, int y) { return std::uint16_t(9000 + index * 100 + x + y); });
        frame->SetUTCDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC).addMSecs(100 * index));
        frame->SetMessageText(CString(("frame " + std::to_string(index)).c_str()));
        // The state is recorded on purpose, so that the playing test can tell that the replay does
        // not pass it on.
        NorvalyAutomationState state;
        state.processing = true;
        frame->SetAutomationState(state);
        return frame;
    });
    return test::WriteSequenceFile(QDir(dir.path()), "recording.irs", frames);
}

bool SamePixels(const CThermo& a, const CThermo& b)
{
    // The sizes are compared first because the byte count, two per pixel, is taken from the first
    // image alone.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.RawData(), b.RawData(), std::size_t(a.PixelCount()) * 2) == 0;
}

TEST(ReplaySource, PlaysTheRecordedFramesInOrderWithTheirValuesOnce)
{
    // Declared first and so destroyed last: the folder is removed after the reader and the source
    // that use the file are gone.
    QTemporaryDir dir;
    const CString path = WriteRecording(dir);
    const auto file = CNorvalySequenceFile::Open(path);

    FrameCollector collector(100);
    ReplayThermoSource source;
    const auto pacer = std::make_shared<test::ManualFramePacer>();
    // The pacer goes in before the source starts; a step then stands for one frame period, and no
    // real time has to pass.
    source.SetPacer(pacer);
    ASSERT_TRUE(source.Connect({{"Path", path}, {"Loop", "0"}}, 0));
    EXPECT_EQ(source.GetFileFrameCount(), FrameCount);
    EXPECT_EQ(GetConnectedImagerName(source), CString("Replay of recording.irs"));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    // After the last frame the replayed camera stays silent, however many periods pass.
    ASSERT_TRUE(pacer->Step(FrameCount + 5));
    ASSERT_TRUE(collector.WaitForFrames(FrameCount));
    source.StopAcquisition();
    unsigned written = 0, read = 0, dropped = 0;
    collector.Buffer().GetStats(written, read, dropped);
    // Waiting for seven frames would also succeed if an eighth had been written. The buffer's own
    // count rules that out.
    EXPECT_EQ(written, unsigned(FrameCount));

    const std::vector<CThermoPtr> frames = collector.Frames();
    ASSERT_EQ(frames.size(), std::size_t(FrameCount));
    for (int i = 0; i < FrameCount; ++i) {
        const CThermo& frame = *frames[std::size_t(i)];
        // The expected pixels come from a second reader on the same file, independent of the
        // source under test.
        EXPECT_TRUE(SamePixels(frame, *file->LoadFrame(i))) << i;
        EXPECT_EQ(frame.RawData()[0], 9000 + i * 100);
        EXPECT_EQ(frame.GetMessageText(), CString(("frame " + std::to_string(i)).c_str()));
        // The counter starts at 1, while the recording's index starts at 0.
        EXPECT_EQ(frame.GetCameraFrameCounter(), i + 1);
        // The camera delivers no automation state; the live worker marks its own frames.
        EXPECT_FALSE(frame.GetAutomationState().has_value());
    }
}

TEST(ReplaySource, RepeatsTheRecordingWhenLooping)
{
    QTemporaryDir dir;
    const CString path = WriteRecording(dir, 3);
    FrameCollector collector(100);
    ReplayThermoSource source;
    // Loop is left out here, so the source falls back to repeating and reports the value it used.
    ASSERT_TRUE(source.Connect({{"Path", path}}, 0));
    ThermoSourceParameters used;
    ASSERT_TRUE(source.GetConnectParameters(used));
    EXPECT_EQ(used[CString("Loop")], CString("1"));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    // Eight frames of a three-frame recording make two full passes and part of a third, so the
    // jump back to the start is crossed twice.
    ASSERT_TRUE(collector.WaitForFrames(8));
    source.StopAcquisition();
    const std::vector<CThermoPtr> frames = collector.Frames();
    // Frame 7 is 7 % 3 = 1, the second recorded frame, with first pixel 9100.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(frames[i]->RawData()[0], 9000 + int(i % 3) * 100) << i;
}

TEST(ReplaySource, PlaysAtTheFilesOwnRateWhenNoneIsAsked)
{
    QTemporaryDir dir;
    const CString path = WriteRecording(dir);
    ReplayThermoSource source;
    ASSERT_TRUE(source.Connect({{"Path", path}}, 0));
    // A collector made with rate 0 asks for no rate, which leaves the choice to the source.
    FrameCollector noRate(0);
    ASSERT_TRUE(source.StartAcquisition(noRate.Buffer()));
    // Frames 100 ms apart give 1000 / 100 = 10 frames/s.
    EXPECT_NEAR(source.GetFrameRate(), 10.0, 1e-9);
    source.StopAcquisition();

    // The same source is connected again after its stop; the FrameRate parameter now takes
    // precedence over the rate derived from the file.
    ASSERT_TRUE(source.Connect({{"Path", path}, {"FrameRate", "4"}}, 0));
    ASSERT_TRUE(source.StartAcquisition(noRate.Buffer()));
    EXPECT_NEAR(source.GetFrameRate(), 4.0, 1e-9);
    source.StopAcquisition();
}

TEST(ReplaySource, MissingOrWrongSettingsAreRefusedWithAReason)
{
    QTemporaryDir dir;
    const CString path = WriteRecording(dir, 2);
    QFile junk(dir.filePath("junk.irs"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a sequence at all");
    // Closing flushes the bytes to disk, so the source meets the junk content and not an empty
    // file.
    junk.close();
    // In order: no path, a blank path, a file that does not exist, a file of another format, a
    // Loop value other than 0 or 1, and a rate that is no number.
    const ThermoSourceParameters cases[] = {
        {},
        {{"Path", "  "}},
        {{"Path", CString(dir.filePath("missing.irs"))}},
        {{"Path", CString(dir.filePath("junk.irs"))}},
        {{"Path", path}, {"Loop", "2"}},
        {{"Path", path}, {"FrameRate", "fast"}},
    };
    for (const ThermoSourceParameters& parameters : cases) {
        // A new source for each case, so the failure text cannot be left over from the case
        // before.
        ReplayThermoSource source;
        EXPECT_FALSE(source.Connect(parameters, 0)) << WriteToString(parameters).GetString();
        QVariant failure;
        ASSERT_TRUE(source.GetProperty(SourcePropertyFailureText, failure));
        EXPECT_FALSE(failure.toString().isEmpty());
        EXPECT_EQ(source.GetFileFrameCount(), 0);
    }
}

TEST(ReplaySource, ADamagedFrameCountsAsCorruptedAndIsReportedOnce)
{
    QTemporaryDir dir;
    const CString path = WriteRecording(dir, 3);
    // Spoil the pixel data of the first frame (it starts after the 16-byte header and the
    // record's 192-byte fixed part).
    QFile file(path.toQString());
    // ReadWrite keeps the existing content; WriteOnly would truncate the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The pixel data begins at 16 + 192 = 208. The further 16 bytes put the write at 224, past its
    // start, so the header and the fixed part stay intact.
    ASSERT_TRUE(file.seek(16 + 192 + 16));
    file.write(QByteArray(40, '\xA5'));
    file.close();

    FrameCollector collector(100);
    ReplayThermoSource source;
    ASSERT_TRUE(source.Connect({{"Path", path}, {"Loop", "0"}}, 0));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    // Only two of the three frames can arrive, and with Loop off no second pass makes up for the
    // missing one.
    ASSERT_TRUE(collector.WaitForFrames(2));
    ASSERT_TRUE(collector.WaitForEvent(ImagerEventError));
    source.StopAcquisition();

    const std::vector<CThermoPtr> frames = collector.Frames();
    ASSERT_EQ(frames.size(), 2u);
    // The first frame delivered is recorded frame 1: the damaged frame is skipped and playing goes
    // on.
    EXPECT_EQ(frames[0]->RawData()[0], 9100);
    EXPECT_EQ(frames[1]->RawData()[0], 9200);
    QVariant corrupted;
    ASSERT_TRUE(source.GetProperty(SourcePropertyCorruptedFrames, corrupted));
    EXPECT_EQ(corrupted.typeId(), QMetaType::LongLong);
    EXPECT_EQ(corrupted.toLongLong(), 1);
}

} // namespace
