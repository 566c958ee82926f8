// The snapshot action: its description and stored parameters, the file each option set writes
// (with the export writers replaced by recording ones), the refusal of a second data snapshot
// while one is written, a failing data write that leaves no file, an unusable location that fails
// activation, and a frame tag that cannot lead out of the location's folder.
#include "automation/ActionRoutineSnapshot.h"

#include "app/LogRecorder.h"
#include "app/SystemLog.h"
#include "automation/ActionRoutinesSetupDialog.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/RoutineSetStorage.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/AsyncWorker.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/ActionRoutineSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace tessaro {
namespace {

using test::LogRecorder;

using Params = SnapshotActionRoutineParams;

// Writers that record what they were asked and write a few bytes, or block or fail when told.
struct FakeWriters
{
    // The constructor puts lambdas that hold this object's address into the program-wide export,
    // and the destructor replaces them with an empty one. The tests declare it before the worker,
    // so the worker is destroyed first and no queued write meets a dead object.
    int pictures = 0;
    QString lastPath;
    int data = 0;
    bool failData = false;
    // Without a shared state, as by default, valid() is false and data writes go straight through.
    // With one, the write blocks the worker until the test fulfils the promise.
    std::shared_future<void> holdData;

    FakeWriters()
    {
        SnapshotExport writers;
        writers.writePicture = [this](ThermoDoc&, const CString& path) {
            ++pictures;
            lastPath = path.toQString();
            QFile file(path.toQString());
            return file.open(QIODevice::WriteOnly) && file.write("JPEG") == 4;
        };
        writers.writeData = [this](const CThermoPtr& image, const CString& path, unsigned) {
            if (holdData.valid())
                holdData.wait();
            // Counted before the failure check, so data tells how often the writer was called and
            // not how many files it made.
            ++data;
            if (failData || !image)
                return false;
            QFile file(path.toQString());
            return file.open(QIODevice::WriteOnly) && file.write("DATA") == 4;
        };
        SetSnapshotExport(std::move(writers));
    }
    ~FakeWriters() { SetSnapshotExport({}); }
};

// A document showing one synthetic frame with a frame tag.
struct Frame
{
    ThermoDoc document;
    CThermoPtr image = SyntheticScenes::HeatingFrame(32, 24, 3, 10);

    explicit Frame(const char* tag = "Batch 1")
    {
        // The tag is set before the image is handed to the document, so the frame shown there
        // carries it from the start.
        image->SetMessageText(tag);
        EXPECT_TRUE(
            document.LoadPreloadImage({CPreMemoryImage::Create(image), false, WorkflowKindSingleFrame}));
    }
};

QStringList Files(const QString& folder)
{
    QStringList files;
    // Hidden files are listed too, so a temporary file left beside the snapshot would be noticed.
    // Sorting by name makes the list comparable with a fixed one.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files << info.fileName();
    return files;
}

// A running location of the folder and name pattern, numbering on from file to file.
RunningRecordingLocation NumberedIn(const QString& folder, const char* pattern)
{
    return RunningRecordingLocation(RecordingLocationPtr(new RecordingLocation(CString(folder), pattern, 0)),
                                    false);
}

bool WaitUntilIdle(const AsyncWorker& worker)
{
    // Polls up to 5000 times with a pause of a millisecond, so a job that hangs gives false after
    // some seconds and does not block the test run. Only snapshot operations are looked at.
    for (int i = 0; i < 5000; ++i) {
        if (!worker.IsKindQueued(ActionRoutineSnapshot::OperationKind)) {
            // What the worker logged reaches the log's outputs through the event loop.
            QCoreApplication::processEvents();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(SnapshotAction, DescriptionFormatAndStoredParameters)
{
    ActionRoutineSnapshot routine;
    const CString sample = routine.GetLocation()->GetSampleName();
    EXPECT_TRUE(sample.Find("snapshot") >= 0) << sample.str();
    EXPECT_EQ(routine.GetDescription(), "Save snapshot: " + sample);

    struct Case
    {
        int options;
        unsigned format;
    };
    // When several format bits are set, the highest wins: 64+32+16+8 gives JPEG, 32+8 binary, 16+8
    // text. Bit 1 selects no format, so 8+1 is still CSV, and no bit at all means the analysed
    // image.
    for (const Case& c : {Case{0, SnapshotFormatAnalysedImage}, Case{64 + 32 + 16 + 8, SnapshotFormatJpeg},
                          Case{32 + 8, SnapshotFormatBinary}, Case{16 + 8, SnapshotFormatText},
                          Case{8 + 1, SnapshotFormatCsv}}) {
        Params params;
        params.options = c.options;
        EXPECT_EQ(params.GetFormat(), c.format) << c.options;
    }

    const QTemporaryDir folder;
    Params params;
    params.location = new RecordingLocation(CString(folder.path()), "shot<counter>", 0);
    // With the option not to save, the description names no file, although a location is set. Both
    // options must survive the round trip below.
    params.options = Params::OptionDoNotSave | Params::OptionShowOnScreen;
    const CRefcountPtr<ActionRoutineSnapshot> stored(new ActionRoutineSnapshot());
    stored->SetParams(params);
    stored->SetTriggerCondition("Hot");
    EXPECT_EQ(stored->GetDescription(), "Save snapshot");

    // The profile is built from bytes in memory, so the routines are written and read back without
    // a project file on disk.
    const CRefcountPtr<SettingsProfile> project(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n")));
    const CRefcountPtr<SettingsProfile> section(new SettingsProfileSection(project, ActionsSectionName));
    const CRefcountPtr<ActionRoutineSet> written(new ActionRoutineSet());
    written->Add(CRefcountPtr<ActionRoutine>(stored.Get()));
    written->Add(CRefcountPtr<ActionRoutine>(new ActionRoutineSnapshot())); // no location stored
    ASSERT_TRUE(WriteRoutineSet(*written, *section));
    const CRefcountPtr<ActionRoutineSet> read(new ActionRoutineSet());
    ReadRoutineSet(CalvetroActionRoutineFactory(), *section, *read);
    ASSERT_EQ(read->Count(), 2);
    // The set hands out base pointers; the cast also proves that the factory made the right type
    // from the stored id.
    const auto* first = dynamic_cast<ActionRoutineSnapshot*>(read->GetRoutine(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TriggerCondition(), "Hot");
    EXPECT_EQ(first->GetParams().options, params.options);
    ASSERT_TRUE(first->GetParams().location);
    EXPECT_EQ(first->GetParams().location->GetPathPattern(), params.location->GetPathPattern());
    const auto* second = dynamic_cast<ActionRoutineSnapshot*>(read->GetRoutine(1));
    ASSERT_NE(second, nullptr);
    // A routine without parameters describes itself with a default location, as seen at the start,
    // but its stored parameters must still come back without one.
    EXPECT_FALSE(second->GetParams().location);
    EXPECT_EQ(second->GetParams().options, 0);
}

TEST(SnapshotAction, EachFileTypeWritesItsFilesAndLogsThem)
{
    struct Case
    {
        int options;
        QStringList files;
        int pictures;
        int data;
    };
    // Taken from the program, so the expected name follows the extension that is really in use.
    const CString analysed = GetSnapshotFileExtension(SnapshotFormatAnalysedImage);
    // The analysed image goes through neither replaced writer, so both counts stay 0. 64+1 asks
    // for a JPEG and a JPEG preview but gives one picture only, while 8+1 gives the CSV file and a
    // picture beside it.
    for (const Case& c : {Case{0, {"shot1." + analysed.toQString()}, 0, 0}, Case{64 + 1, {"shot1.jpg"}, 1, 0},
                          Case{8 + 1, {"shot1.csv", "shot1.jpg"}, 1, 1}, Case{32, {"shot1.bin"}, 0, 1}}) {
        SCOPED_TRACE(c.options);
        const FakeWriters writers;
        const LogRecorder log;
        const QTemporaryDir folder;
        Frame frame;
        AsyncWorker worker(4);
        // A new folder and location for each case start the counter afresh, so every case expects
        // "shot1".
        RunningRecordingLocation location = NumberedIn(folder.path(), "shot<counter>");
        Params params;
        params.options = c.options;
        SaveSnapshot(&frame.document, *frame.image, location, worker, params.GetFormat(),
                     (c.options & Params::OptionJpegPreview) != 0);
        ASSERT_TRUE(WaitUntilIdle(worker));
        EXPECT_EQ(Files(folder.path()), c.files);
        EXPECT_EQ(writers.pictures, c.pictures);
        EXPECT_EQ(writers.data, c.data);
        // One snapshot gives one message, even when it consists of two files.
        ASSERT_EQ(log.infos.size(), 1u);
        EXPECT_TRUE(log.infos.front().Find("Snapshot saved: ") == 0) << log.infos.front().str();
        EXPECT_TRUE(log.errors.empty());
    }
}

TEST(SnapshotAction, ASecondDataSnapshotIsRefusedWhileTheFirstIsWritten)
{
    FakeWriters writers;
    std::promise<void> release;
    // Set before the first snapshot, so its data write is sure to be still waiting when the second
    // call comes.
    writers.holdData = release.get_future().share();
    const LogRecorder log;
    const QTemporaryDir folder;
    Frame frame;
    AsyncWorker worker(4);
    RunningRecordingLocation location = NumberedIn(folder.path(), "shot<counter>");
    SaveSnapshot(&frame.document, *frame.image, location, worker, SnapshotFormatCsv, false);
    SaveSnapshot(&frame.document, *frame.image, location, worker, SnapshotFormatCsv, false);
    // Both messages belong to the one refused call and are there without a wait: the first names
    // the file, the second the reason. The file is shot2.csv, so the refused snapshot had already
    // taken the next number.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(log.errors[0].Find("An error occurred while saving snapshot: ") == 0);
    EXPECT_TRUE(log.errors[0].Find("shot2.csv") >= 0) << log.errors[0].str();
    EXPECT_EQ(log.errors[1], "Previous snapshot operation is still running.");
    // Must come before the wait, as the held write could not finish otherwise.
    release.set_value();
    ASSERT_TRUE(WaitUntilIdle(worker));
    EXPECT_EQ(Files(folder.path()), QStringList{"shot1.csv"});
    // Four bytes are the whole "DATA", so the refusal did not disturb the first snapshot.
    EXPECT_EQ(QFile(folder.filePath("shot1.csv")).size(), 4);
}

TEST(SnapshotAction, AFailedDataWriteIsLoggedAndLeavesNoFile)
{
    FakeWriters writers;
    writers.failData = true;
    const LogRecorder log;
    const QTemporaryDir folder;
    Frame frame;
    AsyncWorker worker(4);
    RunningRecordingLocation location = NumberedIn(folder.path(), "shot<counter>");
    SaveSnapshot(&frame.document, *frame.image, location, worker, SnapshotFormatText, false);
    ASSERT_TRUE(WaitUntilIdle(worker));
    // The folder must be entirely empty, without a partial or hidden file under another name.
    EXPECT_TRUE(Files(folder.path()).isEmpty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].Find("An error occurred while saving snapshot: ") == 0);
}

TEST(SnapshotAction, AnUnusableLocationFailsActivationAndATagStaysInTheFolder)
{
    ActionRoutineSnapshot routine;
    Params params;
    // A location exists but has neither folder nor pattern, so there is no file name to form from
    // it.
    params.location = new RecordingLocation(CString(), CString(), 0);
    routine.SetParams(params);
    EXPECT_THROW(routine.Activate(ActionIO()), CCustomException);
    CRefcountPtr<ActionRoutineExe> execution;
    // After the exception the routine stays inactive and gives no execution.
    EXPECT_FALSE(routine.CreateExecution(nullptr, execution));

    const FakeWriters writers;
    const QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("shots")));
    // The snapshots go one level below the temporary root. If "../x" were used as it stands,
    // "shots/../x" would land in the root, where the check for files would find it.
    const QString folder = root.filePath(QStringLiteral("shots"));
    Frame frame("../x");
    AsyncWorker worker(4);
    RunningRecordingLocation location = NumberedIn(folder, "<frametag>");
    SaveSnapshot(&frame.document, *frame.image, location, worker, SnapshotFormatJpeg, false);
    // Checked without waiting for the worker: SaveSnapshot writes a picture before it returns,
    // unlike the data formats.
    EXPECT_EQ(writers.pictures, 1);
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(Files(folder).size(), 1);
    // Tests the path passed to the writer as well, because a file count alone would not tell where
    // the name pointed.
    EXPECT_TRUE(writers.lastPath.startsWith(folder + QLatin1Char('/'))) << writers.lastPath.toStdString();
}

} // namespace
} // namespace tessaro
