// The clip writer: what FFmpeg's own tools read back from a written clip (frame count, size, rate,
// square pixels, the pictures in their order), paths that are files whatever they look like, and
// failures that report their code and leave an old file as it was.
#include "platform/brannet/AVWriter.h"
#include "common/FileSizeLimit.h"
#include "platform/brannet/ClipProbe.h"
#include "platform/dravune/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Frame `index`: the left half a red that grows with the index, the right half blue, and a green
// square in the bottom right corner, so that order, cropping and stretching all show.
QImage NumberedPicture(int width, int height, int index)
{
    // Each picture carries its own index in its colour, so a decoded frame can be told from its
    // neighbours.
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    QPainter painter(&picture);
    // The red must stay a valid channel value: index 4 gives 60 + 160 = 220, while index 5 would
    // give 260, which QColor rejects. Clips checked this way hold at most five frames.
    painter.fillRect(0, 0, width / 2, height, QColor(60 + 40 * index, 0, 0));
    painter.fillRect(width - 8, height - 8, 8, 8, Qt::green);
    return picture;
}

// The fatal assertions here end only this helper, not the calling test. The count is asserted
// first because the loop indexes the frames without a further check.
void ExpectNumberedFrames(const std::vector<QImage>& frames, int width, int height, int count)
{
    ASSERT_EQ(int(frames.size()), count);
    for (int index = 0; index < count; ++index) {
        const QImage& frame = frames[std::size_t(index)];
        ASSERT_EQ(frame.size(), QSize(width, height)) << index;
        // Sampled well away from the edges between colours: in a 37 x 19 frame the red is read at
        // (9, 9) and the blue at (27, 9), clear of the green square that starts at (29, 11).
        EXPECT_TRUE(test::CloseColour(frame.pixel(width / 4, height / 2), qRgb(60 + 40 * index, 0, 0)))
            << index;
        EXPECT_TRUE(test::CloseColour(frame.pixel(3 * width / 4, height / 2), qRgb(0, 0, 255))) << index;
        // Looser tolerance: the square is 8 pixels wide, less than the 16 a 4:2:2 chroma block
        // spans, so the blue beside it bleeds in.
        EXPECT_TRUE(test::CloseColour(frame.pixel(width - 4, height - 4), qRgb(0, 255, 0), 40)) << index;
    }
}

class AVWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (!test::HaveClipTools())
            GTEST_SKIP() << "ffprobe and ffmpeg are needed to read clips back";
        ASSERT_TRUE(dir.isValid());
    }

    // Made anew for each test and removed with its contents, which lets tests compare the exact
    // list of files left in it.
    QTemporaryDir dir;
};

TEST_F(AVWriterTest, ClipsOfAnySizeReadBackWithTheirCountSizeRateAndPictures)
{
    const struct
    {
        int width;
        int height;
        double rate;
        const char* ratio;
        int frames;
    } cases[] = {
        {640, 480, 25.0, "25/1", 5},
        {301, 203, 10.0, "10/1", 3}, // odd sizes are kept, not rounded to blocks
        {37, 19, 24.5, "49/2", 2},
        {96, 64, 1.0, "1/1", 0},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("clip%1x%2.avi").arg(c.width).arg(c.height));
        {
            AVWriter writer(CString(path), c.width, c.height, c.rate);
            for (int index = 0; index < c.frames; ++index)
                ASSERT_EQ(writer.WriteFrame(NumberedPicture(c.width, c.height, index)), 0);
            ASSERT_EQ(writer.Close(), 0);
            // The count must still be readable after Close.
            EXPECT_EQ(writer.GetFrameCount(), c.frames);
        }
        const test::ClipFacts facts = test::ProbeClip(path);
        ASSERT_TRUE(facts.read) << path.toStdString();
        EXPECT_EQ(facts.format, QStringLiteral("avi"));
        EXPECT_EQ(facts.codec, QStringLiteral("mjpeg"));
        // ProbeClip starts this count at -1, so the clip without frames matches 0 only if ffprobe
        // reported the stream.
        EXPECT_EQ(facts.frames, c.frames) << c.width;
        EXPECT_EQ(facts.width, c.width);
        EXPECT_EQ(facts.height, c.height);
        EXPECT_EQ(facts.rate, QString::fromLatin1(c.ratio)) << c.width;
        EXPECT_EQ(facts.sampleAspect, QStringLiteral("1:1")) << c.width;
        if (c.frames > 0) {
            // One folder per width, as DecodeClipFrames reads numbered pictures until one is
            // missing. In a shared folder the 3-frame clip would also pick up frames 4 and 5 of
            // the 5-frame clip before it.
            const QString frames = dir.filePath(QStringLiteral("frames%1").arg(c.width));
            ASSERT_TRUE(QDir().mkpath(frames));
            ExpectNumberedFrames(test::DecodeClipFrames(path, frames), c.width, c.height, c.frames);
        }
    }
}

TEST_F(AVWriterTest, APictureOfAnotherSizeIsPlacedAtTheTopLeftNotScaled)
{
    const QString path = dir.filePath(QStringLiteral("placed.avi"));
    {
        AVWriter writer(CString(path), 64, 48, 5.0);
        QImage small(32, 24, QImage::Format_RGB32);
        small.fill(Qt::red);
        ASSERT_EQ(writer.WriteFrame(small), 0);
        QImage large(128, 96, QImage::Format_RGB32);
        large.fill(Qt::blue);
        ASSERT_EQ(writer.WriteFrame(large), 0);
    } // closed by the destructor
    const std::vector<QImage> frames = test::DecodeClipFrames(path, dir.path());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(test::CloseColour(frames[0].pixel(8, 8), qRgb(255, 0, 0)));
    // Outside the 32 x 24 picture the frame is filled with white; had the picture been stretched
    // to 64 x 48, this point would be red.
    EXPECT_TRUE(test::CloseColour(frames[0].pixel(56, 40), qRgb(255, 255, 255)));
    EXPECT_TRUE(test::CloseColour(frames[1].pixel(56, 40), qRgb(0, 0, 255)));
}

TEST_F(AVWriterTest, APathIsALocalFileOfThatNameNeverAProtocol)
{
    // Relative names, as the tools would take them, in a folder of the test's own.
    struct CurrentFolder
    {
        // Remembered before the folder changes and restored by the destructor, so a failed
        // assertion cannot leave later tests in a folder that is about to be deleted.
        QString before = QDir::currentPath();
        ~CurrentFolder() { QDir::setCurrent(before); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // FFmpeg would read these prefixes as protocols: joining a and b, opening c, and writing to
    // standard output.
    for (const char* name : {"concat:a|b", "file:c", "pipe:1"}) {
        {
            AVWriter writer{CString(name), 32, 16, 25.0};
            ASSERT_EQ(writer.WriteFrame(NumberedPicture(32, 16, 0)), 0);
            ASSERT_EQ(writer.Close(), 0);
        }
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name)))) << name;
        EXPECT_EQ(test::ProbeClip(dir.filePath(QString::fromLatin1(name))).frames, 1) << name;
    }
    // The exact listing, hidden files included, shows that nothing else was left beside the clips.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"concat:a|b", "file:c", "pipe:1"}));
}

TEST_F(AVWriterTest, FailuresAnswerTheirCodeAndLeaveAnOldFileAsItWas)
{
    const QString blocker = dir.filePath(QStringLiteral("kept.avi"));
    AtomicFile::WriteAll(blocker, "old");
    // In order: a regular file used as a folder, a missing folder, a zero width and a zero rate.
    const struct
    {
        QString path;
        int width;
        double rate;
        int code;
    } unopenable[] = {
        {blocker + QStringLiteral("/below.avi"), 32, 25.0, ENOTDIR},
        {dir.filePath(QStringLiteral("missing/clip.avi")), 32, 25.0, ENOENT},
        {dir.filePath(QStringLiteral("empty.avi")), 0, 25.0, EINVAL},
        {dir.filePath(QStringLiteral("still.avi")), 32, 0.0, EINVAL},
    };
    for (const auto& c : unopenable) {
        try {
            // The constructor reports failure by throwing the code as an int, whereas WriteFrame
            // and Close return it.
            AVWriter writer(CString(c.path), c.width, 16, c.rate);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (int code) {
            EXPECT_EQ(code, c.code) << c.path.toStdString();
        }
    }

    // A disk that fills up part-way: noise does not compress, so the frames soon pass the limit.
    QImage noise(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000u);
    int code = 0;
    {
        // Declared before the writer and so destroyed after it: the limit still holds while the
        // writer closes and cleans up.
        const test::FileSizeLimit limit(48 * 1024);
        ASSERT_TRUE(limit.IsApplied());
        AVWriter writer(CString(blocker), 320, 240, 25.0);
        for (int index = 0; index < 20 && code == 0; ++index)
            code = writer.WriteFrame(noise);
        // Buffered data may reach the limit only on closing, so the first error can come from
        // here. After a failed write, Close must repeat that code instead of reporting success.
        const int closed = writer.Close();
        if (code == 0)
            code = closed;
        else
            EXPECT_EQ(closed, code);
    }
    EXPECT_EQ(code, EFBIG);
    QFile kept(blocker);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    // Neither the refused openings nor the broken-off clip may leave a file, not even a temporary
    // one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.avi"});
}

} // namespace
} // namespace tessaro
