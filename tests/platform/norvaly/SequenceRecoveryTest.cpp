// Sequence files of a recording that did not end (a crash, a power loss, a full disk) open with
// the frames written before the damage, found by scanning their self-delimiting records; the
// recovery is reported once; a writer never replaces a file.
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/SyntheticScenes.h"

#include "common/TestData.h"
#include "common/TestImages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tessaro {
// Named, so that the helpers stay apart from those of other tests built in the same unit.
namespace sequence_recovery_test {

constexpr int Frames = 6;

// Gives the same picture for the same index, so the tests build the expected frame anew with
// Frame(i) and keep no originals.
CThermoPtr Frame(int index)
{
    return SyntheticScenes::HeatingFrame(24, 18, index, Frames);
}

// A file that can't be opened gives an empty array, not an error, so such a failure shows up only
// where the content is compared.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing ASSERT leaves only this helper and not the calling test, which goes on with whatever
// is on the disk.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A complete recording of Frames frames and where each record (its frame header) starts.
struct Recording
{
    QByteArray bytes;
    // Holds Frames + 1 entries, so starts[Frames] is valid and cutting there removes exactly the
    // index and the trailer.
    std::vector<qsizetype> starts; // frame header of each frame, then the index
};

// Writes a complete file and then walks it record by record to find the boundaries. Each frame
// header holds the length of its record as a little-endian 64-bit number at offset 8, so the next
// header lies FrameHeaderSize plus that length further on. A change to the header layout must be
// followed here, or every cut and flip in the tests lands in the wrong place.
Recording Record(const QTemporaryDir& dir)
{
    const CString path =
        test::WriteSequenceFile(QDir(dir.path()), "complete.irs", test::FrameSequence(Frames, Frame));
    Recording recording{ReadAll(path.toQString()), {}};
    qsizetype at = CNorvalySequenceFile::HeaderSize;
    for (int i = 0; i < Frames; ++i) {
        recording.starts.push_back(at);
        at += CNorvalySequenceFile::FrameHeaderSize +
              qsizetype(qFromLittleEndian<quint64>(recording.bytes.constData() + at + 8));
    }
    recording.starts.push_back(at);
    return recording;
}

bool SameRaw(const CThermo& a, const CThermo& b)
{
    return a.PixelCount() == b.PixelCount() &&
           std::equal(a.RawData(), a.RawData() + a.PixelCount(), b.RawData());
}

struct Damage
{
    const char* what;
    std::function<QByteArray(const Recording&)> make;
    int frames; // frames the file opens with; 0: it is refused
};

// Takes the bytes by value, so the shared recording stays whole for the next case. XOR with a
// nonzero constant changes the byte whatever it held, for example 0x00 to 0x5A, so the damage is
// never a no-op.
QByteArray Flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x5A);
    return bytes;
}

TEST(SequenceRecovery, ADamagedRecordingOpensWithTheFramesBeforeTheDamage)
{
    // The scan stops at the first record that fails and doesn't look for later ones: with damage
    // in frame index 2 the file opens with 2 frames, although frames 3 to 5 are intact. The flips
    // hit the magic (offset 1), the length (8 onwards), the time (17) and the body (60), so header
    // damage must be noticed as well as body damage. Most flips also drop the index and trailer,
    // because with those in place the file would open through its index.
    const std::vector<Damage> table = {
        {"cut in the file header", [](const Recording& r) { return r.bytes.left(10); }, 0},
        {"only the file header", [](const Recording& r) { return r.bytes.left(16); }, 0},
        {"cut in the first frame header", [](const Recording& r) { return r.bytes.left(r.starts[0] + 12); },
         0},
        {"cut in a frame header", [](const Recording& r) { return r.bytes.left(r.starts[3] + 20); }, 3},
        {"cut in a frame body", [](const Recording& r) { return r.bytes.left(r.starts[3] + 100); }, 3},
        {"cut one byte before a boundary", [](const Recording& r) { return r.bytes.left(r.starts[4] - 1); },
         3},
        {"cut at a frame boundary", [](const Recording& r) { return r.bytes.left(r.starts[4]); }, 4},
        {"index and trailer missing", [](const Recording& r) { return r.bytes.left(r.starts[Frames]); },
         Frames},
        {"trailer cut", [](const Recording& r) { return r.bytes.left(r.bytes.size() - 3); }, Frames},
        {"byte flipped in a frame body, no trailer",
         [](const Recording& r) { return Flipped(r.bytes.left(r.starts[Frames]), r.starts[2] + 60); }, 2},
        {"byte flipped in a frame's length, no trailer",
         [](const Recording& r) { return Flipped(r.bytes.left(r.starts[Frames]), r.starts[2] + 9); }, 2},
        {"byte flipped in a frame's time, no trailer",
         [](const Recording& r) { return Flipped(r.bytes.left(r.starts[Frames]), r.starts[2] + 17); }, 2},
        {"byte flipped in a frame's magic, no trailer",
         [](const Recording& r) { return Flipped(r.bytes.left(r.starts[Frames]), r.starts[5] + 1); }, 5},
        {"trailer's frame count wrong",
         [](const Recording& r) { return Flipped(r.bytes, r.bytes.size() - 15); }, Frames},
    };
    QTemporaryDir dir;
    const Recording recording = Record(dir);
    std::vector<CString> reports;
    // The callback is shared by all sequence files and holds a reference to the local vector, so
    // it has to be removed before the vector goes out of scope.
    CNorvalySequenceFile::SetRecoveryReport([&](const CString& text) { reports.push_back(text); });
    int file = 0;
    for (const Damage& damage : table) {
        SCOPED_TRACE(damage.what);
        // A new name each time: a recovery is reported once per file and size.
        const CString path(dir.filePath(QStringLiteral("damaged-%1.irs").arg(++file)));
        WriteAll(path.toQString(), damage.make(recording));
        // Drops the reports of the previous case, so that the count of one below belongs to this
        // file alone.
        reports.clear();
        if (damage.frames == 0) {
            EXPECT_THROW(CNorvalySequenceFile::Open(path), CFormatException);
            continue;
        }
        auto sequence = CNorvalySequenceFile::Open(path);
        ASSERT_EQ(sequence->GetFrameCount(), damage.frames);
        EXPECT_TRUE(sequence->IsRecovered());
        ASSERT_EQ(reports.size(), 1u);
        // Find gives -1 when the text is absent. The report counts frames from 1, so a file that
        // keeps indexes 0 to 2 reads "frames 1 to 3 recovered".
        EXPECT_NE(reports[0].Find(FormatString("frames 1 to %d recovered", damage.frames)), -1)
            << reports[0].GetString();
        for (int i = 0; i < damage.frames; ++i) {
            CThermoPtr frame = sequence->LoadFrame(i);
            EXPECT_TRUE(SameRaw(*frame, *Frame(i))) << i;
            // The time must come through the scan as well, since there is no usable index to take
            // it from.
            EXPECT_EQ(sequence->GetFrameTime(i), Frame(i)->UTCDateTime()) << i;
        }
        // Opened again: not reported again.
        CNorvalySequenceFile::Open(path);
        EXPECT_EQ(reports.size(), 1u);
    }
    // An empty function ends the reporting; without this a recovery in a later test would write
    // into a vector that no longer exists.
    CNorvalySequenceFile::SetRecoveryReport({});
}

// The fuzz target's seeds of unfinished recordings reach the scan (their replay through every
// reader is CNorvaly.CorpusOfBrokenFilesFailsCleanly).
TEST(SequenceRecovery, TheCorpusRecordingsOpenByTheScan)
{
    struct Seed
    {
        const char* name;
        int frames;
    };
    // Both files must contain at least one whole record before the damage, as a file without any
    // is refused. The numbers are the whole frames ahead of it and change if a seed is replaced.
    for (const Seed& seed : {Seed{"unfinished-recording.irs", 2}, Seed{"recording-damaged-frame.irs", 1}}) {
        SCOPED_TRACE(seed.name);
        auto sequence = CNorvalySequenceFile::Open(
            CString(test::SourcePath(QStringLiteral("tests/platform/norvaly/corpus/") + seed.name)));
        EXPECT_TRUE(sequence->IsRecovered());
        ASSERT_EQ(sequence->GetFrameCount(), seed.frames);
        for (int i = 0; i < seed.frames; ++i)
            EXPECT_TRUE(sequence->LoadFrame(i)->IsValidImage());
    }
}

// With index and trailer intact, opening takes the frame positions from them and doesn't notice
// the damage; it surfaces only when the frame is loaded. The same flip without a trailer, in the
// table above, costs every frame from index 2 on, while here only that one is lost.
TEST(SequenceRecovery, ACompleteFileWithADamagedFrameOpensAndRefusesOnlyThatFrame)
{
    QTemporaryDir dir;
    const Recording recording = Record(dir);
    const CString path(dir.filePath("flipped.irs"));
    WriteAll(path.toQString(), Flipped(recording.bytes, recording.starts[2] + 60));
    auto sequence = CNorvalySequenceFile::Open(path);
    ASSERT_EQ(sequence->GetFrameCount(), Frames);
    EXPECT_FALSE(sequence->IsRecovered());
    for (int i = 0; i < Frames; ++i) {
        if (i == 2)
            EXPECT_THROW(sequence->LoadFrame(i), CFormatException);
        else
            EXPECT_TRUE(SameRaw(*sequence->LoadFrame(i), *Frame(i))) << i;
    }
}

TEST(SequenceRecovery, AWriterNeverReplacesAFileAndKeepsItsFramesWithoutClose)
{
    QTemporaryDir dir;
    const CString path(dir.filePath("r.irs"));
    WriteAll(path.toQString(), "keep");
    CNorvalySequenceWriter refused;
    // Create must fail before it touches the existing file: the writer stays closed and the four
    // bytes stay as they were.
    EXPECT_THROW(refused.Create(path), CFileException);
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_EQ(ReadAll(path.toQString()), QByteArray("keep"));

    // Destroyed without Close: the index and trailer are written all the same.
    const CString unfinished(dir.filePath("u.irs"));
    {
        // The inner block matters: the writer is destroyed at its end, and the file is opened only
        // after that.
        auto writer = CNorvalySqManager::GetSequenceWriter("irs");
        writer->Create(unfinished);
        writer->AddFrame(*Frame(0));
        writer->AddFrame(*Frame(1));
        writer->Sync();
        // Both frames were added before Sync, so both count as synced.
        EXPECT_EQ(writer->GetSyncedFrameCount(), 2);
    }
    auto sequence = CNorvalySequenceFile::Open(unfinished);
    EXPECT_EQ(sequence->GetFrameCount(), 2);
    // The frame count alone would not prove that the index was written, since a scan would find
    // the same two frames; only the missing recovery flag does.
    EXPECT_FALSE(sequence->IsRecovered());

    // Cancel removes the file it made, and only that.
    const CString cancelled(dir.filePath("c.irs"));
    CNorvalySequenceWriter writer;
    writer.Create(cancelled);
    writer.AddFrame(*Frame(0));
    writer.Cancel();
    EXPECT_FALSE(QFile::exists(cancelled.toQString()));
    // Cancel also ends the writer's use of the file, so a late frame is refused with an exception
    // and not silently dropped.
    EXPECT_THROW(writer.AddFrame(*Frame(1)), CFileException);
}

} // namespace sequence_recovery_test
} // namespace tessaro
