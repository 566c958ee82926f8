// The trend recorder: which files it writes, when it moves on to the next one (on a clock of the
// test's own), and what it does when a file cannot be opened or written.
#include "acquisition/ThermoProbeTrendRecorder.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ThermoProbeTrendFileException.h"
#include "platform/zentaro/ThermoProbeTrendFileReader.h"
#include "tests/acquisition/LiveTestSupport.h"
#include "tests/common/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

namespace tessaro {
namespace trend_recorder_test {

// Succeeds in pass 0 and reports failure for each later pass, so a frame gets its value of 20.5 in
// the first pass. The value is written even when the result is false.
class ConstantMeasurement : public ActionMeasurement
{
public:
    CString GetName() const override { return CString(); }
    CString GetSource() const override { return "point 1 val"; }
    bool Measure(int pass, ProbedThermoImage*, double, double& value) override
    {
        value = 20.5;
        return pass == 0;
    }
};

CRefcountPtr<ActionMeasurementSet> OneMeasurement()
{
    CRefcountPtr<ActionMeasurementSet> set(new ActionMeasurementSet());
    set->Add(CRefcountPtr<ActionMeasurement>(new ConstantMeasurement()));
    return set;
}

// One record of one value at `seconds` after 2026-12-16 00:00 UTC.
ThermoProbeTrendDataBuffer Batch(double seconds)
{
    ThermoProbeTrendDataBuffer batch(1);
    batch.AddRecord(CDateTime::FromFields(2026, 12, 16) + CDateTimeSpan::Seconds(seconds), {1.0});
    return batch;
}

// Files opened and the end of the recording, as the listeners hear of them.
class Listener : public ThermoProbeTrendRecorderEventSink
{
public:
    void OnTrendFileOpened(ThermoProbeTrendRecorder*, const CString& path) override
    {
        opened.push_back(path);
    }
    void OnTrendRecordingStopped(ThermoProbeTrendRecorder*, bool failed) override { stops.push_back(failed); }
    void OnTrendFrame(ThermoProbeTrendRecorder*, const ThermoProbeTrendFrameInfo& info) override
    {
        frames.push_back(info.measured);
    }

    std::vector<CString> opened;
    std::vector<bool> stops;
    std::vector<bool> frames;
};

class ThermoProbeTrendRecorderTest : public ::testing::Test
{
protected:
    // Every trend file below the folder (relative path) with its record count.
    std::map<std::string, int> Files() const
    {
        std::map<std::string, int> files;
        // Hidden files are listed because a name such as ..x.irtrend starts with a dot, which
        // hides it on Unix. Subfolders are walked too, so a file written at an unexpected place
        // below the folder also breaks the comparison.
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            auto reader = ThermoProbeTrendFileReader::Create(CString(path));
            files[QDir(m_dir.path()).relativeFilePath(path).toStdString()] =
                reader->ReadTrend()->GetRecordCount();
        }
        return files;
    }
    ThermoProbeTrendRecorderParameters Parameters(const char* pattern, int append, int fileFormat = 0) const
    {
        ThermoProbeTrendRecorderParameters parameters;
        parameters.location = new RecordingLocation(CString(m_dir.path()), pattern, 0);
        parameters.append = append;
        parameters.fileFormat = fileFormat;
        return parameters;
    }

    QTemporaryDir m_dir;
    ThermoDoc m_document;
    CDateTime m_now = CDateTime::FromFields(2026, 12, 16, 22, 30);
    // Captures the fixture and reads m_now at each call, so assigning m_now moves the recorder's
    // clock at once, even after the recorder was built.
    ThermoProbeTrendRecordFile::LocalClock m_clock = [this] { return m_now; };
};

// Each case starts a recorder, feeds it one batch per step and compares both the announcements and
// the files left behind. The start opens the first file with an empty frame tag, before the first
// batch brings one; that is why some cases expect record.irtrend or a name beginning with an
// underscore.
TEST_F(ThermoProbeTrendRecorderTest, RollsOverBySizeAlwaysAndByFrameTagAndTimeOnlyWhenAppending)
{
    struct Step
    {
        const char* tag;
        int hour; // local clock of the batch: 16 Dec at this hour, 30 minutes past (24: 00:30 next day)
    };
    const struct
    {
        const char* name;
        // Text of the setting, in units of 1048576 bytes: 0.0001 stands for about 105 bytes, which
        // the third one-value batch reaches, so the fourth goes to trend2. With 0 the start makes
        // trend1 and each batch adds two files, an empty one and the one with its record: 1 + 2 *
        // 2 = 5 files, but just one announcement per batch.
        const char* maximumMB;
        const char* pattern;
        int append;
        // In the appending cases a tag can change the name: ../x loses its separator and becomes
        // ..x, while oven goes on in OVEN.irtrend because case makes no difference.
        std::vector<Step> steps;
        int announced; // files announced after the first
        std::map<std::string, int> files;
    } cases[] = {
        {"a tiny maximum ends a file with the first batch that reaches it",
         "0.0001",
         "trend<counter>",
         0,
         {{"", 22}, {"", 22}, {"", 22}, {"", 22}},
         1,
         {{"trend1.irtrend", 3}, {"trend2.irtrend", 1}}},
        {"a maximum of 0 gives every batch an announced and a further file",
         "0",
         "trend<counter>",
         0,
         {{"", 22}, {"", 22}},
         2,
         {{"trend1.irtrend", 0},
          {"trend2.irtrend", 0},
          {"trend3.irtrend", 1},
          {"trend4.irtrend", 0},
          {"trend5.irtrend", 1}}},
        {"without appending tags and days never change the file",
         "256",
         "<frametag>_<date>",
         0,
         {{"Oven", 22}, {"Kiln", 23}, {"Kiln", 24}},
         0,
         {{"_2026-12-16.irtrend", 3}}},
        {"appending, a tag that differs only in case keeps the file",
         "256",
         "<frametag>",
         1,
         {{"", 22}, {"OVEN", 22}, {"oven", 22}, {"Kiln", 22}},
         2,
         {{"record.irtrend", 1}, {"OVEN.irtrend", 2}, {"Kiln.irtrend", 1}}},
        {"appending, a tag that climbs out of the folder stays in it",
         "256",
         "<frametag>",
         1,
         {{"../x", 22}},
         1,
         {{"record.irtrend", 0}, {"..x.irtrend", 1}}},
        {"appending, a date pattern changes at the first batch after midnight",
         "256",
         "<date>",
         1,
         {{"", 22}, {"", 23}, {"", 24}},
         1,
         {{"2026-12-16.irtrend", 2}, {"2026-12-17.irtrend", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_dir.remove();
        ASSERT_TRUE(QDir().mkpath(m_dir.path()));
        test::LiveSettings settings(QByteArray("[RealtimeSupply]\nTrendMaxFileSizeMB=") + c.maximumMB + "\n");
        // The previous case may have left the clock at 00:30 on 17 December; the first file name
        // of a date pattern needs the 16th again.
        m_now = CDateTime::FromFields(2026, 12, 16, 22, 30);
        {
            ThermoProbeTrendRecorder recorder(m_document, Parameters(c.pattern, c.append), m_clock);
            Listener listener;
            recorder.GetEventSource().AddSink(listener);
            recorder.Start(OneMeasurement());
            ASSERT_EQ(listener.opened.size(), 1u);
            double seconds = 0.0;
            for (const Step& step : c.steps) {
                // Hour 24 gives 24 * 3600 + 1800 = 88200 s after midnight, which is 00:30 on 17
                // December.
                m_now =
                    CDateTime::FromFields(2026, 12, 16) + CDateTimeSpan::Seconds(step.hour * 3600.0 + 1800.0);
                // The record times run on by 5 s per step and stay just after midnight on 16
                // December. In the date case the third record, stamped 00:00:10 on the 16th, still
                // lands in the file of the 17th: the name follows the clock, not the record.
                recorder.AddRecords(step.tag, Batch(seconds), 0, 1);
                seconds += 5.0;
            }
            EXPECT_EQ(int(listener.opened.size()) - 1, c.announced);
            // cleanPath resolves a .. in the path before the comparison, and the added slash keeps
            // a neighbouring folder whose name begins alike from passing.
            for (const CString& path : listener.opened)
                EXPECT_TRUE(QDir::cleanPath(path.toQString()).startsWith(m_dir.path() + "/"))
                    << path.GetString();
            // The listener was declared after the recorder and is destroyed first, so it has to be
            // taken off the event source before the block ends.
            recorder.GetEventSource().RemoveSink(listener);
        }
        EXPECT_EQ(Files(), c.files);
    }
}

TEST_F(ThermoProbeTrendRecorderTest, StopWritesTheBufferedRecordsAndTellsTheListeners)
{
    ThermoProbeTrendRecorder recorder(m_document, Parameters("trend", 0, 1), m_clock);
    Listener listener;
    recorder.GetEventSource().AddSink(listener);
    recorder.Stop(false); // not recording: still told
    recorder.Start(OneMeasurement());
    EXPECT_TRUE(recorder.IsRecording());
    // The four frames are stamped 100, 300, 500 and 700 ms after 10:00, so they fall into one
    // aggregate interval of 1 s and well inside the batch interval.
    const QDateTime base(QDate(2026, 12, 16), QTime(10, 0, 0, 100), Qt::UTC);
    for (int i = 0; i < 4; ++i) {
        CThermoPtr frame = CThermo::Create(4, 3);
        frame->SetUTCDateTime(base.addMSecs(200 * i));
        // The third frame stays unmarked: the listener hears of it with measured false, and it
        // adds nothing to the record.
        if (i != 2)
            MarkAsProcessingFrame(*frame);
        DeliveredFrame delivered;
        delivered.frame = frame;
        recorder.GetEngine().OnFrameDelivered(nullptr, &delivered);
    }
    // Within the 5 s batch interval nothing is written yet.
    EXPECT_EQ(Files(), (std::map<std::string, int>{{"trend.irtrend.csv", 0}}));
    recorder.Stop(false);
    EXPECT_FALSE(recorder.IsRecording());
    // The default aggregate time of 1 s merges the three measured frames into one record.
    EXPECT_EQ(Files(), (std::map<std::string, int>{{"trend.irtrend.csv", 1}}));
    EXPECT_EQ(listener.stops, (std::vector<bool>{false, false}));
    EXPECT_EQ(listener.frames, (std::vector<bool>{true, true, false, true}));

    // A start while recording closes the file, tells the listeners and opens the next.
    recorder.Start(OneMeasurement());
    // Stops now number three: the idle stop, the real one and the one this second start causes.
    // The opened files number three as well, one per start.
    recorder.Start(OneMeasurement());
    EXPECT_EQ(listener.stops.size(), 3u);
    EXPECT_EQ(listener.opened.size(), 3u);
    recorder.GetEventSource().RemoveSink(listener);
}

TEST_F(ThermoProbeTrendRecorderTest, AppendingOntoAnotherFileRetriesOnceWithTheNextName)
{
    // What stands at the first name is another kind of file: left alone, the next name is used.
    const QString taken = QDir(m_dir.path()).filePath("trend.irtrend");
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a trend");
    }
    ThermoProbeTrendRecorder recorder(m_document, Parameters("trend", 1), m_clock);
    Listener listener;
    recorder.GetEventSource().AddSink(listener);
    recorder.Start(OneMeasurement());
    // One announcement although two names were tried: the failed attempt is not reported to the
    // listeners.
    ASSERT_EQ(listener.opened.size(), 1u);
    EXPECT_NE(listener.opened[0].toQString(), taken);
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a trend"));
    recorder.GetEventSource().RemoveSink(listener);
}

TEST_F(ThermoProbeTrendRecorderTest, AFirstFileThatCannotBeMadeFailsTheStart)
{
    ThermoProbeTrendRecorderParameters none;
    // Default parameters hold no location, so there is no folder to make a file in.
    ThermoProbeTrendRecorder withoutLocation(m_document, none, m_clock);
    EXPECT_THROW(withoutLocation.Start(OneMeasurement()), CCustomException);
    EXPECT_FALSE(withoutLocation.IsRecording());

    // The folder is a file.
    QFile blocker(QDir(m_dir.path()).filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ThermoProbeTrendRecorderParameters blocked;
    // A file cannot hold other files, so neither creating the folder nor opening trend in it can
    // succeed.
    blocked.location = new RecordingLocation(CString(blocker.fileName()), "trend", 0);
    ThermoProbeTrendRecorder recorder(m_document, blocked, m_clock);
    EXPECT_THROW(recorder.Start(OneMeasurement()), CException);
    EXPECT_FALSE(recorder.IsRecording());
}

TEST_F(ThermoProbeTrendRecorderTest, AFailingWriteStopsTheRecordingAsFailed)
{
    ThermoProbeTrendRecorder recorder(m_document, Parameters("trend", 0), m_clock);
    Listener listener;
    recorder.GetEventSource().AddSink(listener);
    recorder.Start(OneMeasurement());
    recorder.AddRecords("", Batch(0), 0, 1);
    {
        // The limit is the present size plus 4 bytes, too little for a second record, so the write
        // itself fails and not the opening. It ends with the block and does not reach the checks
        // afterwards.
        test::FileSizeLimit limit(QFileInfo(listener.opened[0].toQString()).size() + 4);
        ASSERT_TRUE(limit.IsApplied());
        recorder.AddRecords("", Batch(5), 0, 1);
    }
    EXPECT_FALSE(recorder.IsRecording());
    // AddRecords does not throw; the failure shows as the end of the recording and a single stop
    // with failed set.
    EXPECT_EQ(listener.stops, (std::vector<bool>{true}));
    recorder.AddRecords("", Batch(10), 0, 1); // ignored
    EXPECT_EQ(Files(), (std::map<std::string, int>{{"trend.irtrend", 1}}));
    recorder.GetEventSource().RemoveSink(listener);
}

TEST(ThermoProbeTrendRecordFileTest, MaximumSizeIsKeptIn64BitsAndABadValueCountsAs256)
{
    const struct
    {
        const char* value;
        // 8192 MB is 8192 * 1048576 = 8589934592 bytes, twice the range of 32 unsigned bits. The
        // entry 0.5 shows that fractions are kept, and 0 is taken as a limit, unlike -1.
        qint64 bytes;
    } cases[] = {
        {nullptr, 268435456}, {"256", 268435456}, {"0", 0},        {"8192", 8589934592},
        {"-1", 268435456},    {"x", 268435456},   {"0.5", 524288},
    };
    for (const auto& c : cases) {
        test::LiveSettings settings(
            c.value ? QByteArray("[RealtimeSupply]\nTrendMaxFileSizeMB=") + c.value + "\n" : QByteArray());
        EXPECT_EQ(ThermoProbeTrendRecordFile::ReadMaximumSize(), c.bytes) << (c.value ? c.value : "unset");
    }
}

TEST(ThermoProbeTrendRecorderParametersTest, StoreTheLocationOnlyWhenSet)
{
    ThermoProbeTrendRecorderParameters parameters;
    parameters.fileFormat = 1;
    parameters.append = 1;
    // Differs from the default of 1 s, so a field that Load skipped would be noticed.
    parameters.aggregateTime = CDateTimeSpan::Seconds(2.5);
    parameters.location = new RecordingLocation(CString("/data/trends"), "<date>/<frametag>", 0);
    COStreamText out;
    parameters.Save(out);
    ThermoProbeTrendRecorderParameters read;
    CIStreamText in;
    in.OpenFromData(QByteArray(out.GetString().GetString()), QStringLiteral("recorder"));
    read.Load(in);
    EXPECT_EQ(read.fileFormat, 1);
    EXPECT_EQ(read.append, 1);
    EXPECT_DOUBLE_EQ(read.aggregateTime.GetInSeconds(), 2.5);
    ASSERT_TRUE(read.location);
    EXPECT_EQ(read.location->GetPathPattern(), parameters.location->GetPathPattern());

    COStreamText withoutLocation;
    ThermoProbeTrendRecorderParameters().Save(withoutLocation);
    EXPECT_EQ(withoutLocation.GetString().Find("location"), -1);
}

} // namespace trend_recorder_test
} // namespace tessaro
