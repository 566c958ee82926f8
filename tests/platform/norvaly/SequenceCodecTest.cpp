// Sequence frames: new files compress with zstd, files of the earlier zlib version stay readable,
// and temperatures computed through the table of counts equal those computed pixel by pixel.
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/norvaly/ThermoRecord.h"

#include "common/TestData.h"
#include "common/TestImages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace tessaro {
namespace {

std::vector<CThermoPtr> Frames(int count)
{
    return test::FrameSequence(
        count, [=](int index) { return SyntheticScenes::HeatingFrame(48, 36, index, count); });
}

bool SameRaw(const CThermo& a, const CThermo& b)
{
    return a.PixelCount() == b.PixelCount() &&
           std::equal(a.RawData(), a.RawData() + a.PixelCount(), b.RawData());
}

// A sequence file as an earlier version wrote it: version 1 with zlib blocks, version 2 with zstd
// blocks, both with image records back to back (no frame headers).
QByteArray EarlierVersionSequence(const std::vector<CThermoPtr>& frames, std::uint16_t version = 1,
                                  ThermoRecord::Codec codec = ThermoRecord::CodecZlib)
{
    QByteArray file("CALVIRS\x1a", 8);
    NorvalyByteWriter w(file);
    w.U16(version);
    w.U16(0);
    w.U32(0);
    std::vector<std::pair<qsizetype, qsizetype>> entries;
    for (const CThermoPtr& frame : frames) {
        QByteArray record;
        ThermoRecord::Write(*frame, record, 0, 6, codec);
        entries.emplace_back(file.size(), record.size());
        file.append(record);
    }
    const qsizetype index = file.size();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        w.U64(std::uint64_t(entries[i].first));
        w.U64(std::uint64_t(entries[i].second));
        w.I64(frames[i]->UTCDateTime().toMSecsSinceEpoch());
    }
    w.U64(std::uint64_t(index));
    w.U32(std::uint32_t(frames.size()));
    w.U32(0);
    file.append("IRSINDEX", 8);
    return file;
}

TEST(SequenceCodec, NewSequencesCompressWithZstdAndReadBackExactly)
{
    QTemporaryDir dir;
    const std::vector<CThermoPtr> frames = Frames(5);
    const CString path = test::WriteSequenceFile(QDir(dir.path()), "new.irs", frames);
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(std::uint8_t(bytes[8]), CNorvalySequenceFile::Version);
    EXPECT_TRUE(bytes.contains("PIXS"));
    EXPECT_FALSE(bytes.contains("PIXZ"));
    auto sequence = CNorvalySqManager::Open(path);
    ASSERT_EQ(sequence->GetFrameCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameRaw(*sequence->LoadFrame(i), *frames[std::size_t(i)])) << i;
}

TEST(SequenceCodec, SequencesOfEarlierVersionsStayReadable)
{
    struct Earlier
    {
        std::uint16_t version;
        ThermoRecord::Codec codec;
    };
    for (const Earlier earlier : {Earlier{1, ThermoRecord::CodecZlib}, Earlier{2, ThermoRecord::CodecZstd}}) {
        SCOPED_TRACE(earlier.version);
        QTemporaryDir dir;
        const std::vector<CThermoPtr> frames = Frames(3);
        const QString path = dir.filePath("old.irs");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EarlierVersionSequence(frames, earlier.version, earlier.codec));
        file.close();
        auto sequence = CNorvalySqManager::Open(CString(path));
        ASSERT_EQ(sequence->GetFrameCount(), 3);
        EXPECT_EQ(sequence->GetVersion(), earlier.version);
        for (int i = 0; i < 3; ++i) {
            CThermoPtr frame = sequence->LoadFrame(i);
            EXPECT_TRUE(SameRaw(*frame, *frames[std::size_t(i)])) << i;
            EXPECT_EQ(frame->GetMessageText(), frames[std::size_t(i)]->GetMessageText());
        }
    }
}

// An earlier file without its index is refused as before: only version 3 records can be found
// by a scan.
TEST(SequenceCodec, EarlierVersionsWithoutIndexAreRefused)
{
    QTemporaryDir dir;
    const QByteArray whole = EarlierVersionSequence(Frames(2), 2, ThermoRecord::CodecZstd);
    const QString path = dir.filePath("cut.irs");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(whole.left(whole.size() - 30));
    file.close();
    EXPECT_THROW(CNorvalySqManager::Open(CString(path)), CFormatException);
}

// The sample sequence was written by version 2 and opens as it did.
TEST(SequenceCodec, TheSampleSequenceOfVersionTwoOpens)
{
    auto sequence = CNorvalySqManager::Open(CString(test::SamplePath("heating-process.irs")));
    EXPECT_EQ(sequence->GetVersion(), 2);
    ASSERT_EQ(sequence->GetFrameCount(), 200);
    EXPECT_TRUE(SameRaw(*sequence->LoadFrame(17), *SyntheticScenes::HeatingFrame(160, 120, 17, 200)));
}

TEST(SequenceCodec, TableTemperaturesEqualThePixelByPixelOnesUnderEveryParameterSet)
{
    // Large enough for the table; counts spread over the whole range, the curve's limit included.
    CThermoPtr image =
        test::RawImage(320, 240, [](int x, int y) { return std::uint16_t((y * 320 + x) * 7 % 65536); });
    for (double emissivity : {1.0, 0.8, 0.8, 0.5}) {
        CCorrectParameterSet parameters = image->GetCorrectParameterSet();
        parameters.SetEmissivity(emissivity);
        image->SetCorrectParameterSet(parameters);
        for (double offset : {0.0, 12.5}) {
            image->SetRawValueOffset(offset);
            image->FreeTemps();
            ASSERT_TRUE(image->AllocTemps(false, true));
            const PixelValue* values = image->GetResultArray();
            for (int y = 0; y < 240; y += 7)
                for (int x = 0; x < 320; x += 3) {
                    // The array holds the pixel's temperature rounded to a pixel value.
                    const PixelValue expected = ToPixel(image->T(x, y));
                    const PixelValue actual = values[y * 320 + x];
                    ASSERT_TRUE(std::memcmp(&expected, &actual, sizeof(PixelValue)) == 0)
                        << "e " << emissivity << " offset " << offset << " at " << x << "," << y;
                }
        }
    }
}

} // namespace
} // namespace tessaro
