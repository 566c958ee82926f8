// The image collector with real files in a temporary folder: frames before and after a recording
// (bounded, thinned by their own sieve), the sieve of the recording, cycles written together into
// one file, a start while frames after are pending, one file per frame in a folder numbered from 0,
// names that exist skipped, the document's correction parameters carried per frame, a failing write
// reported with the frames before it readable, and the construction errors.
#include "acquisition/ImageCollector.h"

#include "RecorderTestSupport.h"

#include "acquisition/RecordingLocation.h"
#include "acquisition/RunningRecordingLocation.h"
#include "common/FileSizeLimit.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/PalScaleTestSupport.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterList.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaro {
namespace image_collector_test {
namespace {

// Live frame `index`: frames are 40 ms apart (25 per second).
CRefcountPtr<CPreMemoryImage> Image(int index)
{
    return test::LiveFrame(index).documentImage;
}

std::vector<int> SequenceFrames(const QString& path)
{
    return test::SequenceFrameIndices(path);
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// What the collector tells its owner, in order.
class Events : public ImageCollectorEventSink
{
public:
    void OnWritingLocation(ImageCollector*, const CString& path) override
    {
        locations.push_back(path.toQString());
    }
    void OnFramesAfterDone(ImageCollector*) override { ++afterDone; }
    void OnCollectorError(ImageCollector*, const CString& text) override
    {
        errors.push_back(text.toQString());
    }

    // The non-empty locations, by file name.
    QStringList Opened() const
    {
        QStringList names;
        for (const QString& path : locations)
            if (!path.isEmpty())
                names.push_back(QFileInfo(path).fileName());
        return names;
    }

    QStringList locations;
    int afterDone = 0;
    QStringList errors;
};

// A live document, a collector recording into a temporary folder and its events.
class Recording
{
public:
    Recording(const char* pattern, int flags, int before, int after, double rate = 0)
    {
        ImageRecorderParameters parameters;
        parameters.runningLocation = new RunningRecordingLocation(
            RecordingLocationPtr(new RecordingLocation(CString(Folder()), CString(pattern), flags)), false);
        parameters.framesBefore = before;
        parameters.framesAfter = after;
        parameters.frameRate = rate;
        collector = std::make_unique<ImageCollector>(document, parameters);
        collector->GetEventSource().AddSink(events);
    }
    ~Recording() { End(); }

    QString Folder() const { return dir.path(); }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // The document takes the frame (as the live supply does), then the collector is offered it.
    bool Live(int index)
    {
        const CRefcountPtr<CPreMemoryImage> image = Image(index);
        document.GetImageSequence().AppendImage(CPreloadImagePtr(image.Get()), WorkflowKindSequence);
        return collector->OnFrame(*image);
    }
    void Live(int first, int last)
    {
        for (int i = first; i <= last; ++i)
            Live(i);
    }
    // Deletes the collector: every frame handed over is written and the files are closed.
    void End()
    {
        if (!collector)
            return;
        collector->GetEventSource().RemoveSink(events);
        collector.reset();
    }

    QTemporaryDir dir;
    ThermoDoc document;
    Events events;
    std::unique_ptr<ImageCollector> collector;
};

// ---- frames before and after, sieves -----------------------------------------------------------

struct AroundCase
{
    const char* name;
    int before;
    int after;
    double rate;
    std::vector<int> expected; // the frames in the file
    bool afterDone;
};

class FramesAroundTest : public ::testing::TestWithParam<AroundCase>
{};

// The document holds frames 0..9 when the recording starts; 10..14 are recorded; the stop comes
// before 15 and frames 15..20 are offered afterwards.
TEST_P(FramesAroundTest, FramesBeforeTheStartAndAfterTheStopGoIntoTheRecording)
{
    const AroundCase& c = GetParam();
    Recording recording("rec", RecordingLocation::FlagOneSequenceFile, c.before, c.after, c.rate);
    recording.Live(0, 9);
    EXPECT_TRUE(recording.events.locations.isEmpty()); // nothing written before the start
    recording.collector->StartRecording();
    recording.Live(10, 14);
    recording.collector->StopRecording(true);
    EXPECT_EQ(recording.collector->IsRecordingFramesAfter(), c.after > 0);
    recording.Live(15, 20);
    EXPECT_EQ(recording.events.afterDone, c.afterDone ? 1 : 0);
    EXPECT_FALSE(recording.collector->IsRecordingFramesAfter() && c.afterDone);
    recording.End();
    EXPECT_EQ(SequenceFrames(recording.Path("rec.irs")), c.expected);
    // The file is closed as soon as nothing more is due (else when the collector goes).
    const bool closed = c.afterDone || c.after <= 0;
    const QString path = recording.Path("rec.irs");
    EXPECT_EQ(recording.events.locations, closed ? (QStringList{path, QString()}) : QStringList{path});
    EXPECT_TRUE(recording.events.errors.isEmpty()) << recording.events.errors.join('\n').toStdString();
    // The analysis collection lies beside the sequence file.
    EXPECT_EQ(Entries(recording.Folder()), (QStringList{"rec.cltsq", "rec.irs"}));
}

const AroundCase kAroundCases[] = {
    {"ThreeBeforeTwoAfter", 3, 2, 0, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, true},
    {"BeforeBoundedTo100AfterBelowOneIsNone",
     250,
     -3,
     0,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
     false},
    {"AfterNotYetDone", 0, 100, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, false},
    // 12.5 frames per second keep every second frame: the frames before by a sieve of their own
    // (0, 2, 4, 6, 8 pass it), the recording and the frames after by the collector's, which
    // starts anew at the start.
    {"ThinnedToHalfTheRate", 3, 2, 12.5, {4, 6, 8, 10, 12, 14, 16, 18}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, FramesAroundTest, ::testing::ValuesIn(kAroundCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageCollectorTest, FramesBeforeAndAfterAreBoundedTo0To100)
{
    struct Case
    {
        int given;
        int used;
    };
    for (const Case c : {Case{250, 100}, Case{100, 100}, Case{99, 99}, Case{1, 1}, Case{0, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.given);
        Recording recording("rec", RecordingLocation::FlagOneSequenceFile, c.given, c.given);
        EXPECT_EQ(recording.collector->GetFramesBefore(), c.used);
        EXPECT_EQ(recording.collector->GetFramesAfter(), c.used);
    }
}

// ---- cycles ------------------------------------------------------------------------------------

TEST(ImageCollectorTest, CyclesTogetherGoIntoOneFileWhoseLocationStaysSet)
{
    Recording recording("rec", RecordingLocation::FlagOneSequenceFile | RecordingLocation::FlagCyclesTogether,
                        2, 0);
    recording.Live(0, 1);
    recording.collector->StartRecording();
    recording.Live(2, 3);
    recording.collector->StopRecording(true);
    EXPECT_FALSE(recording.Live(4)); // between the cycles nothing is saved
    // The second cycle continues the open file: no frames before (3 and 4 would be).
    recording.collector->StartRecording();
    recording.Live(5, 6);
    recording.collector->StopRecording(true);
    EXPECT_EQ(recording.events.locations, QStringList{recording.Path("rec.irs")});
    recording.End();
    EXPECT_EQ(SequenceFrames(recording.Path("rec.irs")), (std::vector<int>{0, 1, 2, 3, 5, 6}));
    EXPECT_EQ(Entries(recording.Folder()), (QStringList{"rec.cltsq", "rec.irs"}));
}

TEST(ImageCollectorTest, AStartWhileFramesAfterArePendingEndsThem)
{
    struct Case
    {
        bool together;
        std::vector<std::vector<int>> files; // rec.irs, rec_1.irs, ...
    };
    // Without cycles together the new recording gets a new file with its frames before (frame 2,
    // the last one the document holds, also the last frame after of the first file).
    const Case cases[] = {{false, {{0, 1, 2}, {2, 3}}}, {true, {{0, 1, 2, 3}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.together);
        const int flags =
            RecordingLocation::FlagOneSequenceFile | (c.together ? RecordingLocation::FlagCyclesTogether : 0);
        Recording recording("rec", flags, 1, 3);
        recording.Live(0);
        recording.collector->StartRecording();
        recording.Live(1);
        recording.collector->StopRecording(true);
        recording.Live(2);
        ASSERT_TRUE(recording.collector->IsRecordingFramesAfter());
        recording.collector->StartRecording();
        EXPECT_TRUE(recording.collector->IsRecording());
        EXPECT_FALSE(recording.collector->IsRecordingFramesAfter());
        recording.Live(3);
        recording.collector->StopRecording(false);
        EXPECT_FALSE(recording.collector->IsRecordingFramesAfter());
        recording.End();
        EXPECT_EQ(recording.events.afterDone, 0);
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            const QString name = i == 0 ? QStringLiteral("rec.irs") : QStringLiteral("rec_%1.irs").arg(i);
            EXPECT_EQ(SequenceFrames(recording.Path(name.toUtf8().constData())), c.files[i])
                << name.toStdString();
        }
        EXPECT_EQ(recording.events.Opened().size(), qsizetype(c.files.size()));
    }
}

// ---- one file per frame, names ---------------------------------------------------------------

TEST(ImageCollectorTest, OneFilePerFrameFillsAFolderPerRecordingNumberedFrom0)
{
    Recording recording("clip", 0, 0, 0);
    recording.collector->StartRecording();
    recording.Live(0, 2);
    recording.collector->StopRecording(true);
    recording.collector->StartRecording();
    recording.Live(3);
    recording.collector->StopRecording(true);
    recording.End();
    EXPECT_EQ(recording.events.Opened(), (QStringList{"clip", "clip_1"}));
    EXPECT_EQ(Entries(recording.Folder()), (QStringList{"clip", "clip_1"}));
    EXPECT_EQ(Entries(recording.Path("clip")),
              (QStringList{"clip.cltsq", "clip_000000.irt", "clip_000001.irt", "clip_000002.irt"}));
    EXPECT_EQ(Entries(recording.Path("clip_1")), (QStringList{"clip_000000.irt", "clip_1.cltsq"}));
    for (int i = 0; i < 3; ++i) {
        const CThermoPtr frame =
            CNorvaly::LoadImage(CString(recording.Path("clip") + QStringLiteral("/clip_00000%1.irt").arg(i)));
        EXPECT_EQ(test::LiveFrameIndex(*frame), i);
    }
}

TEST(ImageCollectorTest, ANameThatExistsIsSkippedAndLeftAsItWas)
{
    struct Case
    {
        int flags;
        const char* present; // a trailing '/' makes a folder
        QStringList entries; // the folder's entries afterwards
    };
    const Case cases[] = {
        {RecordingLocation::FlagOneSequenceFile, "rec.txt", {"rec.txt", "rec_1.cltsq", "rec_1.irs"}},
        {RecordingLocation::FlagOneSequenceFile, "rec/", {"rec", "rec_1.cltsq", "rec_1.irs"}},
        {0, "rec/", {"rec", "rec_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present);
        Recording recording("rec", c.flags, 0, 0);
        const QString present = QString::fromUtf8(c.present);
        const QString kept =
            present.endsWith('/') ? recording.Path("rec/kept.txt") : recording.Path(c.present);
        QDir().mkpath(QFileInfo(kept).path());
        {
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("someone else's");
        }
        recording.collector->StartRecording();
        recording.Live(0);
        recording.collector->StopRecording(true);
        recording.End();
        EXPECT_EQ(Entries(recording.Folder()), c.entries);
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("someone else's"));
        if (present.endsWith('/')) {
            EXPECT_EQ(Entries(recording.Path("rec")), QStringList{"kept.txt"});
        }
    }
}

// ---- what a frame carries, failures ------------------------------------------------------------

TEST(ImageCollectorTest, EachFrameCarriesTheCorrectionTheDocumentHasWhenItIsSaved)
{
    Recording recording("rec", RecordingLocation::FlagOneSequenceFile, 0, 0);
    const auto filter = test::MakeEmissivityFilter(0.9);
    recording.document.GetFilters().Add(filter.Get());
    recording.collector->StartRecording();
    recording.Live(0);
    filter->Parameters().SetEmissivity(0.7);
    recording.Live(1);
    recording.collector->StopRecording(true);
    recording.End();
    const auto sequence = CNorvalySequenceFile::Open(CString(recording.Path("rec.irs")));
    ASSERT_EQ(sequence->GetFrameCount(), 2);
    EXPECT_DOUBLE_EQ(sequence->LoadFrame(0)->GetCorrectParameterSet().GetEmissivity(), 0.9);
    EXPECT_DOUBLE_EQ(sequence->LoadFrame(1)->GetCorrectParameterSet().GetEmissivity(), 0.7);
}

TEST(ImageCollectorTest, AFailingWriteIsReportedOnceAndTheFramesBeforeItStayReadable)
{
    // Where the fourth frame of such a recording starts.
    const qint64 fourth = test::SequenceFileSize(3);
    Recording recording("rec", RecordingLocation::FlagOneSequenceFile, 0, 0);
    {
        const test::FileSizeLimit limit(rlim_t(fourth + 40));
        ASSERT_TRUE(limit.IsApplied());
        recording.collector->StartRecording();
        recording.Live(0, 5);
        recording.collector->WaitAllPendingOperation();
    }
    // The saver's report reaches the user-interface thread by a queued call.
    QCoreApplication::processEvents();
    ASSERT_EQ(recording.events.errors.size(), 1) << recording.events.errors.join('\n').toStdString();
    EXPECT_TRUE(recording.events.errors[0].contains("File too large"))
        << recording.events.errors[0].toStdString();
    recording.Live(6); // reported once, not again at the next frame
    EXPECT_EQ(recording.events.errors.size(), 1);
    recording.collector->StopRecording(false);
    recording.End();
    EXPECT_EQ(SequenceFrames(recording.Path("rec.irs")), (std::vector<int>{0, 1, 2}));
}

// An owner that ends the recording at each error and starts the next one at once (a start trigger
// that fires when armed, with cycling on).
class RestartingOwner : public ImageCollectorEventSink
{
public:
    explicit RestartingOwner(ImageCollector& collector) : m_collector(collector) {}
    void OnCollectorError(ImageCollector*, const CString&) override
    {
        ++errors;
        m_collector.StopRecording(false);
        m_collector.StartRecording();
    }
    int errors = 0;

private:
    ImageCollector& m_collector;
};

TEST(ImageCollectorTest, AnOwnerThatRestartsAtAnErrorMeetsTheNextErrorAtTheNextFrame)
{
    Recording recording("sub/rec", RecordingLocation::FlagOneSequenceFile, 1, 0);
    RestartingOwner owner(*recording.collector);
    recording.collector->GetEventSource().AddSink(owner);
    // Where the recording's sub-folder would go lies a file: no file can be opened there.
    {
        QFile file(recording.Path("sub"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    recording.Live(0);
    recording.collector->StartRecording(); // the frame before cannot be saved
    EXPECT_EQ(owner.errors, 1);
    EXPECT_TRUE(recording.collector->IsRecording());
    EXPECT_FALSE(recording.Live(1));
    EXPECT_EQ(owner.errors, 2);
    recording.collector->GetEventSource().RemoveSink(owner);
    EXPECT_TRUE(recording.events.locations.isEmpty());
}

TEST(ImageCollectorTest, ConstructionRefusesWhatCannotBeRecordedInto)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const CString blocked(dir.filePath("file/sub"));
    struct Case
    {
        const char* name;
        RunningRecordingLocationPtr location;
        CString message;
    };
    const Case cases[] = {
        {"NoLocation", nullptr, "The image recorder has no recording location."},
        {"NoPattern",
         new RunningRecordingLocation(RecordingLocationPtr(new RecordingLocation(CString(dir.path()), "", 1)),
                                      false),
         "Storage location is invalid!"},
        {"FolderUnderAFile",
         new RunningRecordingLocation(RecordingLocationPtr(new RecordingLocation(blocked, "rec", 1)), false),
         "Failed to create directory: '" + blocked + "'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThermoDoc document;
        ImageRecorderParameters parameters;
        parameters.runningLocation = c.location;
        try {
            ImageCollector collector(document, parameters);
            ADD_FAILURE() << "constructed";
        } catch (const CCustomException& error) {
            EXPECT_EQ(error.GetErrorMessage().str(), c.message.str());
        }
    }
}

} // namespace
} // namespace image_collector_test
} // namespace tessaro
