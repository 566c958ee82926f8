// The export commands of a real image window: Copy with nothing selected asks the picture options
// (placement, scale, format, "only with Shift") and copies what was chosen; Export asks the file,
// then the placement for pictures, and writes the picture, or only the tables while a line is
// current, proposing the image's name and the line's caption.
#include "reports/WindowExporter.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaProfObj.h"
#include "app/CommandIds.h"
#include "common/FileDialogPlayer.h"
#include "mousetools/SelectToolFixture.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/ostrel/CDialogClipCommon.h"
#include "platform/ostrel/CDialogClipImage.h"
#include "platform/ostrel/CTableFile.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QMimeData>
#include <QRadioButton>
#include <QTemporaryDir>

namespace tessaro {
namespace {

class ImageWindowExportTest : public test::SelectToolFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        WinAppRegistry::SetProfilePath(folder.filePath(QStringLiteral("profile.ini")));
        test::SelectToolFixture::SetUp();
    }
    void TearDown() override
    {
        test::SelectToolFixture::TearDown();
        WinAppRegistry::SetProfilePath(QString());
    }

    // Answers the dialogs of a command: the file dialog with `path`, the picture options with the
    // placement button `placement` (and the metafile format when `metafile`). Every question is
    // recorded in `asked`.
    ModalRunner::Player Answer(const QString& path, const char* placement, bool metafile = false)
    {
        return [=, this](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                asked << QStringLiteral("file ") + test::ProposedFileName(*files);
                files->selectFile(path);
                return int(QDialog::Accepted);
            }
            if (qobject_cast<CDialogClipImage*>(&dialog)) {
                const bool format = !dialog.findChild<QGroupBox*>(QStringLiteral("656"))->isHidden();
                const bool onlyWithShift = !dialog.findChild<QCheckBox*>(QStringLiteral("233"))->isHidden();
                asked << QStringLiteral("options%1%2")
                             .arg(format ? " format" : "", onlyWithShift ? " shift" : "");
                dialog.findChild<QRadioButton*>(QString::fromLatin1(placement))->setChecked(true);
                if (metafile)
                    dialog.findChild<QRadioButton*>(QStringLiteral("232"))->setChecked(true);
                return int(QDialog::Accepted);
            }
            asked << dialog.objectName();
            return int(QDialog::Rejected);
        };
    }
    void Run(CommandId id) { m_view->OnCmdMsg(id, CN_COMMAND, nullptr); }

    QTemporaryDir folder;
    QStringList asked;
    CDialogClipCommon::ShiftScope shift{[] { return false; }};
};

TEST_F(ImageWindowExportTest, CopyWithNothingSelectedAsksThePictureOptionsAndCopiesWhatWasChosen)
{
    ASSERT_TRUE(Objects().GetSelection().empty());
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    {
        const ModalPlayerScope player(Answer(QString(), "236", true));
        ASSERT_TRUE(m_view->OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr));
    }
    EXPECT_EQ(asked, QStringList({"options format shift"}));
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_TRUE(clipboard->mimeData()->hasImage());
    EXPECT_TRUE(clipboard->mimeData()->data("image/svg+xml").contains("<svg"));

    // Switched off, the next copy asks nothing and uses the stored choices.
    WinAppRegistry{CString(CDialogClipCommon::kSection)}.SetInt("ShowClipImageDialog", 0);
    asked.clear();
    clipboard->clear();
    {
        const ModalPlayerScope player(Answer(QString(), "236"));
        m_view->OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr);
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_TRUE(clipboard->mimeData()->hasFormat("image/svg+xml"));
}

TEST_F(ImageWindowExportTest, ExportWritesThePictureAfterThePlacementAndOnlyTablesWhileALineIsCurrent)
{
    const QString base = QFileInfo(m_document->GetImageFileName().toQString()).completeBaseName();
    const QString picture = folder.filePath(QStringLiteral("board.png"));
    {
        const ModalPlayerScope player(Answer(picture, "235"));
        Run(ID_EDIT_EXPORT);
    }
    ASSERT_EQ(asked.size(), 2) << asked.join(", ").toStdString();
    EXPECT_TRUE(asked[0].startsWith("file " + base)) << asked[0].toStdString();
    EXPECT_EQ(asked[1], "options");
    const QImage written(picture);
    ASSERT_FALSE(written.isNull());
    const CThermo* image = m_document->GetThermo();
    EXPECT_GE(written.width(), image->GetWidth()); // the original size

    // The placement question cancelled: nothing is written.
    const QString cancelled = folder.filePath(QStringLiteral("cancelled.png"));
    {
        const ModalPlayerScope player([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                files->selectFile(cancelled);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        Run(ID_EDIT_EXPORT);
    }
    EXPECT_FALSE(QFile::exists(cancelled));

    auto line = std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                             std::vector<QPoint>{{10, 10}, {40, 10}});
    AnaProfObj* added = line.get();
    Objects().Add(std::move(line));
    ObjectsUpdateArea all;
    all.full = true;
    m_document->UpdateObjects(all, {added});
    Objects().SetCurrentObject(added, true, false);
    asked.clear();
    const QString table = folder.filePath(QStringLiteral("line.csv"));
    {
        const ModalPlayerScope player(Answer(table, "235"));
        Run(ID_EDIT_EXPORT);
    }
    ASSERT_EQ(asked.size(), 1) << asked.join(", ").toStdString();
    EXPECT_TRUE(asked[0].startsWith("file " + base + " " + GetAnaObjectCaption(added, true).toQString()))
        << asked[0].toStdString();
    std::vector<QStringList> rows;
    ASSERT_TRUE(CTableFileCsv().Read(table, rows));
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(rows[0], QStringList({"Length", "31"}));
}

} // namespace
} // namespace tessaro
