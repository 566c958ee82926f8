// The file dialog with preview: thermal pictures in the default palette, the first frame of a
// sequence, the visual picture when asked for, an empty preview (and no message) for files that
// cannot be read, the two check boxes, and the converted filters.
#include "app/CFilePreviewDialog.h"
#include "app/FileFilterString.h"
#include "common/TestData.h"
#include "platform/norvaly/CNorvaly.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::SamplePath;

// Asks the application rather than the dialog, so a box opened with any parent is found. A box
// that exists but is hidden does not count.
bool AnyMessageBoxShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            return true;
    return false;
}

class CFilePreviewDialogTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The check lets another suite of the same
    // program have initialized CNorvaly already.
    static void SetUpTestSuite()
    {
        if (!CNorvaly::IsInitialized())
            CNorvaly::Initialize();
    }
    // Puts the bytes into the test's own folder and returns the full path. The local QFile closes
    // when the function returns, so the content is on disk before the dialog reads it. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Each test gets a new fixture object and so an empty folder, which is deleted with it.
    QTemporaryDir m_dir;
};

TEST_F(CFilePreviewDialogTest, ThermalPicturesAndSequencesPreviewInTheDefaultPalette)
{
    int defaultIndex = 0;
    const CString filter = GetOpenFilter(OpenFilterAllGroups, &defaultIndex);
    CFilePreviewDialog dialog(true, filter, defaultIndex, true);
    EXPECT_EQ(dialog.nameFilters(), ToQtNameFilters(filter));
    // The index counts entries of the unconverted filter, so the conversion has to keep their
    // number and order.
    EXPECT_EQ(dialog.selectedNameFilter(), ToQtNameFilters(filter)[defaultIndex]);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));

    ASSERT_TRUE(dialog.LoadPreview(SamplePath("circuit-board.irt")));
    EXPECT_FALSE(dialog.IsSequenceShown());
    EXPECT_FALSE(dialog.GetPreviewImage().isNull());
    EXPECT_FALSE(dialog.GetPreviewArea()->pixmap().isNull());
    // The default palette is not the grey table of an unpainted picture.
    const QImage picture = dialog.GetPreviewImage();
    bool coloured = false;
    // A grey entry has equal red and blue, so one entry where they differ proves a coloured
    // palette. A picture without a colour table would leave the flag false and fail.
    for (QRgb colour : picture.colorTable())
        coloured = coloured || qRed(colour) != qBlue(colour);
    EXPECT_TRUE(coloured);

    // A sequence between two single pictures shows that the flag is set anew by each load and does
    // not stick.
    ASSERT_TRUE(dialog.LoadPreview(SamplePath("heating-process.irs")));
    EXPECT_TRUE(dialog.IsSequenceShown());
    ASSERT_TRUE(dialog.LoadPreview(SamplePath("temperature-gradient.tif")));
    EXPECT_FALSE(dialog.IsSequenceShown());
}

// The sample sequence made larger than any file the dialog reads whole: a gap of zeros (sparse on
// disk) between its last frame and its frame index, which the format allows.
QString WriteLargeSequence(const QString& path)
{
    QFile sample(SamplePath("heating-process.irs"));
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray bytes = sample.readAll();
    constexpr qsizetype trailerSize = 24;
    const QByteArray trailer = bytes.right(trailerSize);
    // The trailer begins with the position of the frame index as a little-endian 64-bit number.
    const quint64 indexOffset = qFromLittleEndian<quint64>(trailer.constData());
    // The index fills the space between its offset and the trailer. In a file of 1000 bytes with
    // the offset 900 it would be 1000 - 24 - 900 = 76 bytes long.
    const QByteArray index =
        bytes.mid(qsizetype(indexOffset), bytes.size() - trailerSize - qsizetype(indexOffset));
    // Moving the index by the whole limit makes the file larger than the limit whatever the size
    // of the sample.
    const quint64 movedIndexOffset = indexOffset + quint64(CFilePreviewDialog::MaxPreviewFileBytes);
    QByteArray movedTrailer = trailer;
    // Overwrites the first eight bytes only; the rest of the trailer stays as it was in the
    // sample.
    qToLittleEndian(movedIndexOffset, movedTrailer.data());

    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.left(qsizetype(indexOffset)));
    EXPECT_TRUE(file.resize(qint64(movedIndexOffset)));
    // Resizing does not move the write position, which still stands behind the last frame. Without
    // the seek the index would land in the gap, where the trailer does not point.
    EXPECT_TRUE(file.seek(qint64(movedIndexOffset)));
    file.write(index);
    file.write(movedTrailer);
    EXPECT_GT(file.size(), CFilePreviewDialog::MaxPreviewFileBytes);
    return path;
}

TEST_F(CFilePreviewDialogTest, ALargeSequencePreviewsItsFirstFrameAlsoWithVisualImageChecked)
{
    const QString large = WriteLargeSequence(m_dir.filePath(QStringLiteral("large.irs")));
    CFilePreviewDialog dialog(true, GetOpenFilter(OpenFilterAllGroups), 0);
    ASSERT_TRUE(dialog.LoadPreview(large));
    EXPECT_TRUE(dialog.IsSequenceShown());
    ASSERT_TRUE(dialog.LoadPreview(SamplePath("heating-process.irs")));
    // Taken before the visual option is enabled, as the reference for the preview of the large
    // file with the box checked.
    const QImage small = dialog.GetPreviewImage();

    dialog.EnableVisualImageOption();
    dialog.GetVisualImageBox()->setChecked(true);
    ASSERT_TRUE(dialog.IsVisualImageChecked());
    ASSERT_TRUE(dialog.LoadPreview(large));
    EXPECT_TRUE(dialog.IsSequenceShown());
    EXPECT_EQ(dialog.GetPreviewImage(), small) << "the same first frame";

    // Single files are still read whole, and so not previewed above the limit.
    const QString largeImage = m_dir.filePath(QStringLiteral("large.irt"));
    ASSERT_TRUE(QFile::copy(SamplePath("circuit-board.irt"), largeImage));
    QFile image(largeImage);
    // One byte above the limit. The picture's own bytes are still complete at the front of the
    // file.
    ASSERT_TRUE(image.resize(CFilePreviewDialog::MaxPreviewFileBytes + 1));
    EXPECT_FALSE(dialog.LoadPreview(largeImage));
}

TEST_F(CFilePreviewDialogTest, TheFirstDialogStartsInTheFirstStartFolder)
{
    const QString folder = m_dir.filePath(QStringLiteral("Calvetro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    CFilePreviewDialog::SetCurrentDirFirstStart(CString(folder));
    {
        // The inner scope destroys this dialog before the second start folder is set.
        CFilePreviewDialog first(true, GetOpenFilter(OpenFilterAllGroups), 0);
        EXPECT_EQ(first.directory().absolutePath(), QDir(folder).absolutePath());
    }
    EXPECT_TRUE(CFilePreviewDialog::GetCurrentDirFirstStart().IsEmpty()) << "used once";

    // A first-start folder that does not exist yet: its parent, the user's documents.
    CFilePreviewDialog::SetCurrentDirFirstStart(CString(m_dir.filePath(QStringLiteral("Missing"))));
    CFilePreviewDialog next(false, GetOpenFilter(OpenFilterAllGroups), 0);
    EXPECT_EQ(next.directory().absolutePath(), QDir(m_dir.path()).absolutePath());
}

TEST_F(CFilePreviewDialogTest, UnreadableFilesPreviewEmptyWithoutAMessage)
{
    CFilePreviewDialog dialog(true, GetOpenFilter(OpenFilterAllGroups), 0);
    dialog.show();
    QFile good(SamplePath("circuit-board.irt"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // Different ways to fail: meaningless content, a real picture cut to a third, a few leading
    // bytes, no bytes at all, a path without a file, and a folder.
    const QStringList broken = {
        Write("garbage.irt", QByteArray(300, '\x7f')),
        Write("truncated.irt", bytes.left(bytes.size() / 3)),
        Write("header-only.irs", QByteArray("CALVIRS\x1a", 8)),
        Write("empty.tif", QByteArray()),
        Write("not-a-picture.jpg", QByteArray("\xff\xd8\xff garbage", 12)),
        m_dir.filePath(QStringLiteral("missing.irt")),
        m_dir.path(),
    };
    // A good preview comes first, so the first broken file also proves that a failed load clears
    // the old picture.
    ASSERT_TRUE(dialog.LoadPreview(SamplePath("circuit-board.irt")));
    for (const QString& path : broken) {
        EXPECT_FALSE(dialog.LoadPreview(path)) << path.toStdString();
        EXPECT_TRUE(dialog.GetPreviewImage().isNull());
        EXPECT_TRUE(dialog.GetPreviewArea()->pixmap().isNull());
        EXPECT_FALSE(dialog.IsSequenceShown());
    }
    // Gives a message box that was merely queued the chance to appear before the check.
    QApplication::processEvents();
    EXPECT_FALSE(AnyMessageBoxShown());
}

TEST_F(CFilePreviewDialogTest, VisualImageOptionTakesPartOnlyWhenEnabled)
{
    CFilePreviewDialog dialog(true, GetOpenFilter(OpenFilterAllGroups), 0);
    QCheckBox* visual = dialog.GetVisualImageBox();
    const QString withVisual = SamplePath("circuit-board.irt"); // its visual picture is larger
    const QString withoutVisual = SamplePath("temperature-gradient.tif");

    // Emitting the dialog's signal by hand stands for the user selecting a file in the list.
    Q_EMIT dialog.currentChanged(withVisual);
    EXPECT_TRUE(visual->isHidden()) << "not enabled: always hidden";
    // The box can be checked while the option is off, but the dialog reports it as checked only
    // once the option is enabled.
    visual->setChecked(true);
    EXPECT_FALSE(dialog.IsVisualImageChecked());
    ASSERT_TRUE(dialog.LoadPreview(withVisual));
    const QSize thermalSize = dialog.GetPreviewImage().size();

    // The box is still checked from above, so the next file with a visual picture shows it at
    // once.
    dialog.EnableVisualImageOption();
    Q_EMIT dialog.currentChanged(withoutVisual);
    EXPECT_TRUE(visual->isHidden());
    Q_EMIT dialog.currentChanged(withVisual);
    EXPECT_FALSE(visual->isHidden());
    EXPECT_TRUE(dialog.IsVisualImageChecked());
    EXPECT_NE(dialog.GetPreviewImage().size(), thermalSize) << "the visual picture is shown";
    // The click alone renews the preview; no further file selection is needed.
    visual->click(); // unchecked: the thermal picture again
    EXPECT_EQ(dialog.GetPreviewImage().size(), thermalSize);
}

TEST_F(CFilePreviewDialogTest, OpenInPreviewShowsCheckedAndForcedStates)
{
    CFilePreviewDialog dialog(true, GetOpenFilter(OpenFilterAllGroups), 0);
    dialog.SetOpenInPreviewState(false, false);
    EXPECT_TRUE(dialog.GetOpenInPreviewBox()->isHidden());
    EXPECT_FALSE(dialog.IsOpenInPreviewChecked());
    dialog.SetOpenInPreviewState(true, false);
    EXPECT_FALSE(dialog.GetOpenInPreviewBox()->isHidden());
    EXPECT_TRUE(dialog.GetOpenInPreviewBox()->isEnabled());
    EXPECT_FALSE(dialog.IsOpenInPreviewForced());
    // The test never ticks the box itself. Forcing is enough for the dialog to report it as
    // checked.
    dialog.SetOpenInPreviewState(true, true);
    EXPECT_TRUE(dialog.IsOpenInPreviewChecked());
    EXPECT_TRUE(dialog.IsOpenInPreviewForced());
}

} // namespace
} // namespace tessaro
