// Sequence files: writing, reading any frame without the others, bounded memory while stepping
// through a long sequence, and broken files failing cleanly.
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/SyntheticScenes.h"

#include "common/TestImages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace tessaro {
namespace {

CString WriteSequence(const QTemporaryDir& dir, int frames, int width = 32, int height = 24)
{
    return test::WriteSequenceFile(QDir(dir.path()), "s.irs", test::FrameSequence(frames, [=](int index) {
                                       return SyntheticScenes::HeatingFrame(width, height, index, frames);
                                   }));
}

// True once `done` holds, which the read-ahead thread brings about on its own; false if it does
// not within a bound far above what any machine needs.
bool Eventually(const std::function<bool()>& done)
{
    for (int wait = 0; wait < 60000 && !done(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// Each frame's check is zlib's CRC-32 of the header's length and time and then of the record, as
// the files written so far hold it: for records of lengths around the checksum's block sizes.
TEST(CNorvalySequenceFile, FrameChecksAreZlibsCrc32OfLengthTimeAndRecord)
{
    std::mt19937 random(7);
    for (const int length : {0, 1, 15, 16, 17, 63, 64, 65, 255, 256, 257, 4096, 100003}) {
        SCOPED_TRACE(length);
        QByteArray record(length, Qt::Uninitialized);
        for (char& byte : record)
            byte = char(random());
        const QByteArray header = CNorvalySequenceFile::MakeFrameHeader(record, 1700000000123 + length);
        ASSERT_EQ(header.size(), CNorvalySequenceFile::FrameHeaderSize);
        uLong expected = crc32_z(0, reinterpret_cast<const Bytef*>(header.constData() + 8), 16);
        expected = crc32_z(expected, reinterpret_cast<const Bytef*>(record.constData()), std::size_t(length));
        EXPECT_EQ(qFromLittleEndian<std::uint32_t>(header.constData() + 24), std::uint32_t(expected));
    }
}

TEST(CNorvalySequenceFile, AnyFrameIsReadWithoutReadingTheOthers)
{
    QTemporaryDir dir;
    const CString path = WriteSequence(dir, 30);
    EXPECT_TRUE(CNorvalySqManager::IsSequence(path));
    auto file = CNorvalySqManager::Open(path);
    ASSERT_EQ(file->GetFrameCount(), 30);
    EXPECT_EQ(file->GetFrameTime(17), SyntheticScenes::BaseTime().addMSecs(17 * 40));
    CThermoPtr frame = file->LoadFrame(17);
    EXPECT_EQ(file->GetReadCount(), 1);
    CThermoPtr expected = SyntheticScenes::HeatingFrame(32, 24, 17, 30);
    EXPECT_TRUE(std::equal(expected->RawData(), expected->RawData() + 32 * 24, frame->RawData()));
    EXPECT_EQ(frame->GetMessageText(), CString("frame 17"));
    EXPECT_THROW(file->LoadFrame(30), CException);
    EXPECT_THROW(file->LoadFrame(-1), CException);
}

TEST(CNorvalySequenceFile, FramesAreLoadedWhenFirstNeededAndCached)
{
    QTemporaryDir dir;
    const auto frames = CNorvalySqManager::OpenFrames(WriteSequence(dir, 10));
    ASSERT_EQ(frames.size(), 10u);
    const auto& file = frames[0]->GetFile();
    EXPECT_EQ(file->GetReadCount(), 0);
    EXPECT_FALSE(frames[4]->IsLoaded());
    CThermoPtr a = frames[4]->GetThermo();
    CThermoPtr b = frames[4]->GetThermo();
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_TRUE(frames[4]->IsLoaded());
    EXPECT_EQ(file->GetReadCount(), 1);
    EXPECT_EQ(frames[4]->GetTime(), a->UTCDateTime());
}

TEST(CNorvalySequenceFile, SteppingThroughALongSequenceKeepsOnlyFramesInUse)
{
    QTemporaryDir dir;
    constexpr int Count = 400;
    auto frames = CNorvalySqManager::OpenFrames(WriteSequence(dir, Count, 64, 48));
    const auto& file = frames[0]->GetFile();
    file->SetCacheSize(3);
    CThermoPtr held = frames[0]->GetThermo(); // a frame a caller keeps
    for (int i = 0; i < Count; ++i) {
        CThermoPtr frame = frames[std::size_t(i)]->GetThermo();
        ASSERT_TRUE(frame->IsValidImage());
        EXPECT_TRUE(frames[std::size_t(i)]->IsLoaded());
        ASSERT_LE(file->GetCachedCount(), 3) << "frame " << i;
    }
    EXPECT_EQ(file->GetReadCount(), Count); // each frame read once while stepping forwards
    EXPECT_TRUE(held->IsValidImage());      // the held frame outlives its cache entry
    EXPECT_EQ(held->GetRefCount(), 1);
}

// A step forwards (a request for the frame after the one asked for last) has the following frames
// read ahead into the cache: the same frames a read of their own gives, each read once. A first
// request and a jump read nothing ahead. A file destroyed while it reads ahead waits for its read.
TEST(CNorvalySequenceFile, SteppingForwardsReadsTheNextFramesAhead)
{
    QTemporaryDir dir;
    const CString path = WriteSequence(dir, 10);
    auto file = CNorvalySequenceFile::Open(path);
    file->LoadFrame(5);
    file->LoadFrame(3);
    EXPECT_EQ(file->GetReadCount(), 2);
    file->LoadFrame(4); // 5 is cached, 6 is read ahead
    ASSERT_TRUE(Eventually([&] { return file->IsFrameCached(6); }));
    EXPECT_EQ(file->GetReadCount(), 4);
    const CThermoPtr ahead = file->LoadFrame(6); // a jump: from the cache, nothing more ahead
    EXPECT_EQ(file->GetReadCount(), 4);
    const CThermoPtr own = CNorvalySequenceFile::Open(path)->LoadFrame(6);
    EXPECT_TRUE(std::equal(own->RawData(), own->RawData() + own->PixelCount(), ahead->RawData()));
    EXPECT_EQ(ahead->GetMessageText(), CString("frame 6"));
    EXPECT_EQ(ahead->GetFileName(), own->GetFileName());

    file->LoadFrame(7); // 8 and 9 are read ahead while the file goes
    file.reset();
}

// A frame that cannot be read ahead (its check fails) is not cached; the caller asking for it
// gets its error, and the frames after it are read as before.
TEST(CNorvalySequenceFile, AFrameFailingToBeReadAheadGivesItsErrorToItsCaller)
{
    QTemporaryDir dir;
    const CString path = WriteSequence(dir, 6);
    QFile in(path.toQString());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    in.close();
    qsizetype frame3 = -1;
    for (int i = 0; i <= 3; ++i)
        frame3 = bytes.indexOf(CNorvalySequenceFile::FrameMagic, frame3 + 1);
    ASSERT_GT(frame3, 0);
    const qsizetype at = frame3 + CNorvalySequenceFile::FrameHeaderSize + 40;
    bytes[at] = char(bytes[at] ^ 0x5A);
    const CString broken(dir.filePath("broken.irs"));
    QFile out(broken.toQString());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    auto file = CNorvalySequenceFile::Open(broken);
    file->LoadFrame(1);
    file->LoadFrame(2); // 3 fails to be read ahead, 4 is read
    ASSERT_TRUE(Eventually([&] { return file->IsFrameCached(4); }));
    EXPECT_FALSE(file->IsFrameCached(3));
    try {
        file->LoadFrame(3);
        ADD_FAILURE() << "a damaged frame loaded";
    } catch (const CFormatException& error) {
        EXPECT_NE(std::string(error.what()).find("frame 3 is damaged"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(file->LoadFrame(4)->IsValidImage());
}

TEST(CNorvalySequenceFile, AnUnfinishedWriterLeavesAReadableFile)
{
    QTemporaryDir dir;
    const CString path(dir.filePath("u.irs"));
    {
        CNorvalySequenceWriter writer;
        writer.Create(path);
        writer.AddFrame(*SyntheticScenes::HeatingFrame(8, 8, 0, 1));
    }
    EXPECT_EQ(CNorvalySequenceFile::Open(path)->GetFrameCount(), 1);
    EXPECT_FALSE(CNorvalySqManager::GetSequenceWriter("avi"));
}

TEST(CNorvalySequenceFile, BrokenFilesFailCleanly)
{
    QTemporaryDir dir;
    const CString path = WriteSequence(dir, 5, 16, 12);
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    const CString broken(dir.filePath("broken.irs"));
    auto check = [&](const QByteArray& bytes) {
        QFile out(broken.toQString());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        try {
            auto sequence = CNorvalySequenceFile::Open(broken);
            for (int i = 0; i < sequence->GetFrameCount(); ++i)
                EXPECT_TRUE(sequence->LoadFrame(i)->IsValidImage());
        } catch (const CException&) {
        }
    };
    for (qsizetype length = 0; length < good.size(); length += 97)
        check(good.left(length));
    for (qsizetype at = 0; at < good.size(); at += 41) {
        QByteArray bad = good;
        bad[at] = char(bad[at] ^ 0xFF);
        check(bad);
    }
    // A frame count that claims more than the file holds: the trailer is not taken, the frames
    // are found by their records.
    QByteArray huge = good;
    huge[huge.size() - 16] = char(0xFF);
    huge[huge.size() - 15] = char(0xFF);
    check(huge);
    auto recovered = CNorvalySequenceFile::Open(broken);
    EXPECT_TRUE(recovered->IsRecovered());
    EXPECT_EQ(recovered->GetFrameCount(), 5);
}

} // namespace
} // namespace tessaro
