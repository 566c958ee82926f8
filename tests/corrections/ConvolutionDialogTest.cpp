// The convolution kernel dialog and the user's kernel files.
#include "corrections/CDialogFilterConvolution.h"

#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterConvolution.h"
#include "filters/ConvolutionKernelFiles.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A failed ASSERT_TRUE here leaves only this helper; the calling test is marked failed but runs
// on. The file is flushed and closed when it goes out of scope, so a reader called afterwards sees
// the whole text.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A dialog on a private kernel folder with an empty "Recent" entry, initialised.
struct Dialog
{
    explicit Dialog(const convolution_kernel* given = nullptr)
    {
        // The registry value outlives a dialog, as accepting one writes it. Deleting it before
        // each Show keeps one test's choice from becoming the next test's starting selection.
        WinAppRegistry("Filters\\Convolution").DeleteValue("Recent");
        dialog.SetUserKernelFolder(folder.path());
        if (given)
            dialog.SetKernel(*given);
    }
    void Show() { dialog.show(); }
    // Row comes first, as in the kernel's weights[row][column]. The item is used unchecked, so
    // both indices must name a filled cell of the 5 x 5 grid, 0 to 4.
    QString Cell(int row, int column) const { return dialog.GetGrid()->item(row, column)->text(); }
    void Type(int row, int column, const QString& text)
    {
        dialog.GetGrid()->item(row, column)->setText(text);
    }
    QString Selected() const
    {
        const QTreeWidgetItem* item = dialog.GetTree()->currentItem();
        return item ? item->text(0) : QString();
    }
    // Declared before the dialog so that it is destroyed after it: the folder exists for the
    // dialog's whole life.
    QTemporaryDir folder;
    CDialogFilterConvolution dialog;
};

TEST(ConvolutionDialog, FirstOpeningStartsOnPrewittVertical)
{
    Dialog d;
    d.Show();
    EXPECT_EQ(d.Selected(), "Prewitt Vertical");
    EXPECT_EQ(d.dialog.GetKernel(), ckPrewittV);
    // A 3 x 3 kernel sits in the middle of the 5 x 5 grid, in rows and columns 1 to 3. These two
    // cells are therefore the left and right ends of its top row, and (0, 0) below belongs to the
    // locked outer ring.
    EXPECT_EQ(d.Cell(1, 1), "-1");
    EXPECT_EQ(d.Cell(1, 3), "1");
    EXPECT_TRUE(d.dialog.GetSize3Button()->isChecked());
    EXPECT_FALSE(d.dialog.GetDeleteButton()->isEnabled());
    EXPECT_FALSE(d.dialog.GetGrid()->item(0, 0)->flags() & Qt::ItemIsEditable);
}

TEST(ConvolutionDialog, OriginalShowsTheIdentityAndOkNamesItUserDefined)
{
    Dialog d;
    d.Show();
    d.dialog.GetTree()->setCurrentItem(d.dialog.GetTree()->topLevelItem(0));
    EXPECT_EQ(d.dialog.GetKernel(), convolution_kernel::Identity());
    EXPECT_EQ(d.dialog.GetDivisorEdit()->text(), "1.00");
    d.dialog.accept();
    EXPECT_EQ(d.dialog.GetName().toQString(), "User defined");
}

TEST(ConvolutionDialog, EditedPresetIsUserDefinedButStaysRecent)
{
    Dialog d(&ckSmooth3x3);
    d.Show();
    EXPECT_EQ(d.Selected(), "Mean 3x3");
    EXPECT_EQ(d.dialog.GetDivisorEdit()->text(), "9.00");
    d.Type(2, 2, "4x");
    EXPECT_EQ(d.Cell(2, 2), "4"); // the cell keeps the integer it starts with
    EXPECT_EQ(d.dialog.GetKernel().weights[2][2], 4);
    EXPECT_EQ(d.Selected(), "Mean 3x3");
    d.dialog.accept();
    EXPECT_EQ(d.dialog.GetName().toQString(), "User defined");
    // The two names differ on purpose: the caller gets "User defined" because the weights no
    // longer match the preset, while the registry keeps the selected tree entry for the next
    // opening.
    EXPECT_EQ(WinAppRegistry("Filters\\Convolution").GetString("Recent").toQString(), "Mean 3x3");
}

TEST(ConvolutionDialog, ZeroDivisorCountsAsOneAndAutoFollowsTheWeights)
{
    Dialog d(&ckSmooth3x3);
    d.Show();
    d.dialog.GetDivisorEdit()->setText("0");
    // The replacement by 1 happens when the kernel is read; the text the user typed stays as it
    // is.
    EXPECT_EQ(d.dialog.GetKernel().divisor, 1.0);
    EXPECT_EQ(d.dialog.GetDivisorEdit()->text(), "0");
    d.dialog.GetAutoCheck()->click();
    EXPECT_EQ(d.dialog.GetDivisorEdit()->text(), "9.00");
    d.Type(1, 1, "3");
    // The sum of the weights: nine ones give 9, and turning one of them into 3 gives 8 + 3 = 11.
    // With -20 in that cell the sum is 8 - 20 = -12, and the divisor falls back to 1.
    EXPECT_EQ(d.dialog.GetDivisorEdit()->text(), "11.00");
    d.Type(1, 1, "-20");
    EXPECT_EQ(d.dialog.GetDivisorEdit()->text(), "1.00"); // sum not positive
    EXPECT_TRUE(d.dialog.IsPreviewScheduled());
}

TEST(ConvolutionDialog, SizeSwitchOpensAndClosesTheOuterRing)
{
    Dialog d;
    d.Show();
    d.dialog.GetSize5Button()->click();
    EXPECT_TRUE(d.dialog.GetGrid()->item(0, 4)->flags() & Qt::ItemIsEditable);
    d.Type(0, 4, "2");
    EXPECT_EQ(d.dialog.GetKernel().weights[0][4], 2);
    d.dialog.GetSize3Button()->click();
    // Going back to 3 x 3 clears the ring as well as locking it, so the 2 typed above is gone.
    EXPECT_EQ(d.Cell(0, 4), "0");
    EXPECT_FALSE(d.dialog.GetGrid()->item(0, 4)->flags() & Qt::ItemIsEditable);
}

TEST(ConvolutionDialog, UserKernelsAreSavedReplacedListedAndDeleted)
{
    Dialog d(&ckSobelH);
    d.Show();
    ASSERT_TRUE(d.dialog.SaveUserKernel("Mine"));
    EXPECT_EQ(d.Selected(), "Mine");
    EXPECT_TRUE(d.dialog.GetDeleteButton()->isEnabled());
    QFile file(d.folder.filePath("Mine.cvk"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the divisor with two decimals, then the grid's rows from the top,
    // tab-separated. The first row is the empty outer ring, so the Sobel weights begin in the
    // second.
    EXPECT_EQ(file.readLine(), "1.00\n");
    EXPECT_EQ(file.readLine(), "0\t0\t0\t0\t0\n");
    EXPECT_EQ(file.readLine(), "0\t-1\t-2\t-1\t0\n");
    file.close();

    // The same name in other letters replaces the kernel without a new item.
    d.Type(2, 2, "7");
    // Top-level item 4 is the category that holds the user's kernels. The count is taken after the
    // first save, so an added duplicate would show.
    const int count = d.dialog.GetTree()->topLevelItem(4)->childCount();
    ASSERT_TRUE(d.dialog.SaveUserKernel("MINE"));
    EXPECT_EQ(d.dialog.GetTree()->topLevelItem(4)->childCount(), count);

    // A second dialog lists it with the saved weights.
    Dialog other;
    // Its constructor chose a private folder of its own; it must be pointed at the first dialog's
    // folder before it is shown.
    other.dialog.SetUserKernelFolder(d.folder.path());
    other.Show();
    QTreeWidgetItem* listed = other.dialog.FindItemByText("mine", true);
    ASSERT_NE(listed, nullptr);
    other.dialog.GetTree()->setCurrentItem(listed);
    EXPECT_EQ(other.Cell(2, 2), "7");

    // Deletes the selected entry, which is still the kernel saved above; both the tree item and
    // its file must go.
    d.dialog.OnDelete();
    EXPECT_EQ(d.dialog.FindItemByText("Mine", true), nullptr);
    EXPECT_FALSE(QFile::exists(d.folder.filePath("Mine.cvk")));
}

TEST(ConvolutionDialog, PresetsAndCategoriesCannotBeDeleted)
{
    Dialog d;
    d.Show();
    d.dialog.GetTree()->setCurrentItem(d.dialog.GetTree()->topLevelItem(4));
    EXPECT_FALSE(d.dialog.GetDeleteButton()->isEnabled());
    // Called directly, past the disabled button, to check that the handler itself leaves a
    // category alone.
    d.dialog.OnDelete();
    EXPECT_EQ(d.dialog.GetTree()->topLevelItemCount(), 5);
}

TEST(ConvolutionKernelFiles, NamesAreMadeSafe)
{
    // Each pair of dots, taken from the left, becomes one underscore, as does each slash,
    // backslash or tab; a single leading dot is dropped. So "../up" gives "__up", and "..." gives
    // "_" plus the dot left over.
    const struct
    {
        const char* name;
        const char* safe;
    } cases[] = {
        {"Edge", "Edge"},    {"../up", "__up"}, {"a/b\\c", "a_b_c"}, {"..hidden", "_hidden"}, {".dot", "dot"},
        {"tab\tx", "tab_x"}, {"..", "_"},       {"   ", ""},         {"...", "_."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeKernelFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;
    // An empty folder or an empty name gives no path at all, so a name of blanks, which is reduced
    // to nothing above, cannot name a file.
    EXPECT_TRUE(UserKernelPath("/tmp/k", "").isEmpty());
    EXPECT_TRUE(UserKernelPath("", "a").isEmpty());
}

TEST(ConvolutionKernelFiles, ReaderTakesWhatIsThereAndRefusesTheRest)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("k.cvk");
    convolution_kernel kernel = convolution_kernel::Identity();
    WriteText(path, "2.50\n");
    ASSERT_TRUE(ReadKernelFile(path, kernel));
    EXPECT_EQ(kernel.divisor, 2.5);
    EXPECT_EQ(kernel.weights[2][2], 1); // rows not in the file keep their values

    WriteText(path, "3\n1\t2\t3\t4\t5\n9\t9\n99999999999\t-7x\t0\t0\t0\n");
    ASSERT_TRUE(ReadKernelFile(path, kernel));
    EXPECT_EQ(kernel.weights[0][4], 5);
    // The short line still uses up its row: the line after it fills row 2, not row 1. There
    // 99999999999 is held at the largest 32-bit integer, and "-7x" is read up to the letter.
    EXPECT_EQ(kernel.weights[1][0], 0); // short line skipped
    EXPECT_EQ(kernel.weights[2][0], 2147483647);
    EXPECT_EQ(kernel.weights[2][1], -7);

    WriteText(path, QByteArray(5000, '1'));
    EXPECT_FALSE(ReadKernelFile(path, kernel));
    EXPECT_FALSE(ReadKernelFile(folder.filePath("missing.cvk"), kernel));
    // Leading blanks are skipped and an exponent is understood, so 1.5e1 reads as 15 before the
    // "x" ends it; text without a number gives 0.
    EXPECT_EQ(LeadingDouble(" 1.5e1x"), 15.0);
    EXPECT_EQ(LeadingDouble("abc"), 0.0);
}

TEST(ConvolutionDialog, PreviewShowsTheDocumentImage)
{
    ThermoDoc document;
    CThermoPtr thermo = test::RawImageOfTemperatures(8, 6, [](int x, int) { return 20.0 + x; });
    CPreloadImageList frames{test::InMemoryFrame("a", thermo)};
    // The frame must be appended before it can be selected. The dialog below is handed no
    // document, so this one has to exist with a current frame when the preview is drawn.
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) &&
                document.SelectFrameNoLeave(0));
    Dialog d;
    d.Show();
    // Runs the timer's handler directly, so the test needs neither an event loop nor a wait.
    d.dialog.OnPreviewTimer();
    const QPixmap preview = d.dialog.GetPreview()->pixmap();
    EXPECT_EQ(preview.size(), QSize(8, 6));
}

TEST(ConvolutionDialog, IsTheConvolutionFiltersDialog)
{
    // The dialog entered itself as the filter's kernel editor: the filter's dialog run shows it,
    // starting on the given kernel.
    QWidget parent;
    convolution_kernel kernel;
    CString name;
    int shown = 0;
    // The scope must stay alive across RunDialog, whose modal run is answered by this player
    // instead of a user. The counter proves that the expected dialog class was really run, once.
    const ModalPlayerScope player(
        PlayDialog<CDialogFilterConvolution>([&shown](CDialogFilterConvolution& dialog) {
            ++shown;
            dialog.show();
            dialog.accept();
            return dialog.result();
        }));
    EXPECT_TRUE(AnaFilterConvolution::RunDialog(&parent, &ckGaussian3x3, kernel, name));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(kernel, ckGaussian3x3);
    EXPECT_EQ(name.toQString(), "Gaussian 3x3");
}

} // namespace
} // namespace tessaro
