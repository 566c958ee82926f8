// The entry grid: rows, categories and cells addressed by position, key and datum; updates that
// touch only the changed cell; refused edits and action cells; and the exporter's table, picture
// and file output.
#include "platform/dravune/WinAppRegistry.h"
#include "platform/ostrel/CDialogClipFormat.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/ostrel/CEntryGridExporter.h"
#include "platform/ostrel/CTableFile.h"
#include "platform/ostrel/ExportFormat.h"

#include "common/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaro;

namespace {

// A grid with two columns, a category and three property rows.
void FillSample(CEntryGrid& grid)
{
    // The last argument is the column's share of the width. The shares add up to 100, so they can
    // be read as percentages when the columns are stretched.
    grid.InsertColumn(0, "Property", 45);
    grid.InsertColumn(1, "Value", 55);
    // A position of -1 appends. The rows therefore become Camera 0, System 1, Image size 2 and
    // Message 3, and the tests use these numbers directly; a row added here in between would shift
    // them.
    grid.InsertCategory(-1, "Camera");
    int row = grid.InsertRow(-1, "System", "id_system");
    grid.SetCell(row, 1, "Radiometric camera");
    row = grid.InsertRow(-1, "Image size", "id_size");
    grid.SetCell(row, 1, "320x240");
    row = grid.InsertRow(-1, "Message", "id_message");
    // The comma makes the CSV test need quotes, and the action type makes this the one cell that
    // reacts to a click.
    grid.SetCell(row, 1, "hot, wet", CEntryGrid::CellAction);
}

// An owner that refuses every edit and records what it was asked, so that tests can tell a refused
// edit from one that never reached the owner.
class RefusingGrid : public CEntryGrid
{
public:
    int asked = 0;
    std::vector<std::pair<int, int>> actions;

protected:
    bool OnPropertyChanging(int, int, const CString&) override
    {
        ++asked;
        return false;
    }
    void OnPropertyAction(int row, int column) override { actions.emplace_back(row, column); }
};

// A file that cannot be opened reads as an empty text, so a comparison with expected content also
// fails when the file is gone.
QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(EntryGridTest, RowsAreFoundByKeyAndDatumAndCategoriesSpanTheRow)
{
    CEntryGrid grid;
    FillSample(grid);
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_TRUE(grid.IsCategory(0));
    // The span belongs to the tree view and the category mark to the grid, so both are checked
    // here and after each change of rows.
    EXPECT_TRUE(grid.isFirstColumnSpanned(0, QModelIndex()));
    EXPECT_FALSE(grid.IsCategory(1));
    EXPECT_EQ(grid.FindRowByKey("id_size"), 2);
    EXPECT_EQ(grid.FindRowByKey("id_missing"), -1);
    // The datum needs 40 bits, so a store that cut it to 32 would be noticed.
    grid.SetRowData(3, 0xABCDEF0123ull);
    EXPECT_EQ(grid.FindRowByData(0xABCDEF0123ull), 3);
    EXPECT_EQ(grid.GetRowData(3), 0xABCDEF0123ull);

    // Inserting above moves the rows and their spans with them.
    grid.InsertRow(0, "First", "id_first");
    // The category moves from row 0 to 1 and the row with the datum from 3 to 4. The new row 0
    // must not inherit the span.
    EXPECT_FALSE(grid.isFirstColumnSpanned(0, QModelIndex()));
    EXPECT_TRUE(grid.isFirstColumnSpanned(1, QModelIndex()));
    EXPECT_EQ(grid.FindRowByData(0xABCDEF0123ull), 4);
    // Deleting the category brings "System" up to row 1, where the span of the deleted row must
    // not remain.
    EXPECT_TRUE(grid.DeleteRow(1));
    EXPECT_FALSE(grid.IsCategory(1));
    EXPECT_FALSE(grid.isFirstColumnSpanned(1, QModelIndex()));
    EXPECT_FALSE(grid.DeleteRow(17));
}

TEST(EntryGridTest, ChangingAValueRepaintsOnlyThatCellAndAnEqualTextNothing)
{
    CEntryGrid grid;
    FillSample(grid);
    // The two other spies catch an update that rebuilds the rows: the text would come out right,
    // but the view would be reset or lose rows.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(grid.model(), &QAbstractItemModel::rowsRemoved);

    // Setting the text the cell already has returns false and sends no signal.
    EXPECT_FALSE(grid.SetCellText(2, 1, "320x240"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(grid.SetCellText(2, 1, "640x480"));
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the top left and bottom right cell of the changed area; when they are
    // equal, exactly one cell is repainted.
    const auto first = changed.at(0).at(0).value<QModelIndex>();
    const auto last = changed.at(0).at(1).value<QModelIndex>();
    EXPECT_EQ(first, last);
    EXPECT_EQ(first.row(), 2);
    EXPECT_EQ(first.column(), 1);
    EXPECT_EQ(grid.GetCellText(2, 1), CString("640x480"));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 0);
}

TEST(EntryGridTest, ManyUpdatesWithRedrawOffRepaintOnceAndKeepTheSelection)
{
    CEntryGrid grid;
    grid.InsertColumn(0, "Name", 50);
    grid.InsertColumn(1, "Value", 50);
    for (int i = 0; i < 2000; ++i)
        grid.InsertRow(-1, FormatString("%d", i));
    grid.SelectRow(1234, true);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);

    grid.SetRedraw(false);
    grid.SetRedraw(false); // nests
    for (int i = 0; i < 2000; ++i)
        grid.SetCellText(i, 1, FormatString("%d", i * 2));
    // Two calls switched the redraw off, so the first call to switch it on only undoes one of them
    // and still sends nothing. The second sends a single signal for all the collected changes,
    // spanning rows 0 to 1999.
    grid.SetRedraw(true);
    EXPECT_EQ(changed.count(), 0);
    grid.SetRedraw(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 1999);
    // The selection made before the updates survives, which a model reset would not allow.
    EXPECT_EQ(grid.GetSelectedRow(), 1234);
    EXPECT_EQ(grid.GetCellText(1999, 1), CString("3998"));
}

TEST(EntryGridTest, AnEditRefusedByTheOwnerKeepsTheOldText)
{
    RefusingGrid grid;
    FillSample(grid);
    // Turns the value of row 2 into an editable cell; row 1 stays a text cell for comparison.
    grid.SetCell(2, 1, "320x240", CEntryGrid::CellEdit);
    EXPECT_TRUE(grid.model()->flags(grid.model()->index(2, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(1, 1)).testFlag(Qt::ItemIsEditable));

    // Qt's item delegate commits an edit through setData with the edit role, so this takes the
    // path of a user's edit without opening an editor.
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(2, 1), QStringLiteral("1x1"), Qt::EditRole));
    EXPECT_EQ(grid.asked, 1);
    EXPECT_EQ(grid.GetCellText(2, 1), CString("320x240"));
    // Text cells are not offered to the owner at all.
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(1, 1), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(grid.asked, 1);
}

TEST(EntryGridTest, ClickingAnActionCellRunsTheAction)
{
    RefusingGrid grid;
    FillSample(grid);
    grid.resize(300, 200);
    grid.show();
    // The cell rectangles are used for real clicks, so the window has to be up and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QRect text = grid.visualRect(grid.model()->index(2, 1));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // grid. Row 2 holds a text cell, and clicking it must run nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, text.center());
    EXPECT_TRUE(grid.actions.empty());
    const QRect action = grid.visualRect(grid.model()->index(3, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, action.center());
    ASSERT_EQ(grid.actions.size(), 1u);
    EXPECT_EQ(grid.actions[0], std::make_pair(3, 1));
    // The click also selects the row, so an action does not swallow the usual behaviour.
    EXPECT_EQ(grid.GetSelectedRow(), 3);
}

TEST(EntryGridTest, StretchedColumnsShareTheWidthWithinTheirBounds)
{
    CEntryGrid grid;
    grid.InsertColumn(0, "A", 45);
    grid.InsertColumn(1, "B", 55);
    grid.resize(400, 100);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.StretchColumns();
    // The viewport's width leaves out the frame. The columns must fill it exactly, while a single
    // column may be off by one through rounding: of 398 pixels, 45 percent is 179.1, so 179 and
    // 219 make up the whole.
    const int available = grid.viewport()->width();
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), available);
    EXPECT_NEAR(grid.columnWidth(0), available * 45 / 100, 1);

    // The bounds are a minimum and a maximum and take effect at once, without another
    // StretchColumns. The share of column 0 is far above 90, so it is cut to 90.
    grid.SetColumnBounds(0, {45, 90});
    EXPECT_EQ(grid.columnWidth(0), 90);
}

TEST(EntryGridTest, ApproximateViewSizeGrowsByOneRowHeightPerRow)
{
    CEntryGrid grid;
    FillSample(grid);
    // The argument is a number of rows to make room for, not the rows present: 5 is more than the
    // sample's 4. Subtracting the two sizes cancels everything that does not depend on the rows
    // and leaves 3 row heights.
    const QSize two = grid.ApproximateViewSize(2);
    const QSize five = grid.ApproximateViewSize(5);
    EXPECT_EQ(five.height() - two.height(), 3 * grid.GetRowHeight());
    // frameWidth() is the width on one side, hence twice.
    EXPECT_EQ(two.width(), grid.columnWidth(0) + grid.columnWidth(1) + 2 * grid.frameWidth());
}

// The name becomes the end of the test's name, so gtest needs it unique and made of letters,
// digits or underscores.
struct TextCase
{
    const char* name;
    bool header;
    const char* expected;
};

class EntryGridTextTest : public ::testing::TestWithParam<TextCase>
{};

TEST_P(EntryGridTextTest, TheTextTableHoldsHeaderRowsAndCategoryTitles)
{
    CEntryGrid grid;
    FillSample(grid);
    CEntryGridExporter exporter(96, grid);
    // The second switch is the one under test, the header row; the others stay the same in both
    // cases.
    exporter.SetStyle(false, GetParam().header, false, true);
    CTableFileText table;
    exporter.WriteTable(table);
    // A category gives a line with its title alone, with no tab after it. The comma in "hot, wet"
    // needs no quotes, since cells are split by tabs here.
    EXPECT_EQ(table.GetText(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Styles, EntryGridTextTest,
                         ::testing::Values(TextCase{"WithHeader", true,
                                                    "Property\tValue\nCamera\nSystem\tRadiometric camera\n"
                                                    "Image size\t320x240\nMessage\thot, wet\n"},
                                           TextCase{"WithoutHeader", false,
                                                    "Camera\nSystem\tRadiometric camera\n"
                                                    "Image size\t320x240\nMessage\thot, wet\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntryGridTest, CsvQuotesCellsHoldingTheSeparatorAndRowRangesLimitTheRows)
{
    CEntryGrid grid;
    FillSample(grid);
    CEntryGridExporter exporter(96, grid);
    // The end of a range is not included: 3 to 4 gives only Message, and 1 to 2 only System. The
    // ranges are written in the order they were added, not in grid order, and the header appears
    // once above them.
    exporter.AddRowRange(3, 4);
    exporter.AddRowRange(1, 2);
    CTableFileCsv table(QLatin1Char(','));
    exporter.WriteTable(table);
    EXPECT_EQ(table.GetText(),
              QStringLiteral("Property,Value\nMessage,\"hot, wet\"\nSystem,Radiometric camera\n"));
}

TEST(EntryGridTest, CopyPutsTheTextTableOnTheClipboard)
{
    CEntryGrid grid;
    FillSample(grid);
    ASSERT_TRUE(grid.CopyRowsAsText());
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Property\tValue\nCamera\n")));
}

TEST(EntryGridTest, ThePictureDrawsEveryRowAtTheExporterResolution)
{
    CEntryGrid grid;
    FillSample(grid);
    CEntryGridExporter at96(96, grid);
    at96.SetStyle(true, true, true, true);
    const QImage small = at96.CreatePicture();
    CEntryGridExporter at192(192, grid);
    at192.SetStyle(true, true, true, true);
    const QImage large = at192.CreatePicture();
    ASSERT_FALSE(small.isNull());
    // The resolution is doubled, but only a growth of more than half is asked for, which leaves
    // room for rounding and for parts that do not scale exactly.
    EXPECT_GT(large.width(), small.width() * 3 / 2);
    EXPECT_GT(large.height(), small.height() * 3 / 2);
    // Not one colour: the header band and text are drawn.
    EXPECT_NE(small.pixel(2, 2), small.pixel(small.width() - 2, small.height() - 2));
}

// One export format: the extension also names the test and must map to the format through
// FormatByExt.
struct FileCase
{
    const char* extension;
    unsigned format;
    const char* startsWith; // the first bytes of the file
};

class EntryGridFileTest : public ::testing::TestWithParam<FileCase>
{};

TEST_P(EntryGridFileTest, ExportWritesTheFormatOfTheExtension)
{
    QTemporaryDir dir;
    CEntryGrid grid;
    FillSample(grid);
    const CString path = CString((dir.path() + "/grid." + GetParam().extension).toUtf8().constData());
    ASSERT_EQ(FormatByExt(GetParam().extension), GetParam().format);
    CEntryGridExporter exporter(96, grid);
    CString error;
    ASSERT_TRUE(exporter.ExportToFile(GetParam().format, path, error)) << error.GetString();
    QFile file(QString::fromUtf8(path.GetString()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content is compared, not the file name, so an export that wrote another format under the
    // right extension would fail.
    EXPECT_TRUE(file.readAll().startsWith(QByteArray(GetParam().startsWith)));
}

INSTANTIATE_TEST_SUITE_P(Formats, EntryGridFileTest,
                         ::testing::Values(FileCase{"png", ExportFormatPng, "\x89PNG"},
                                           FileCase{"jpg", ExportFormatJpeg, "\xFF\xD8"},
                                           FileCase{"txt", ExportFormatText, "Property\tValue\n"},
                                           FileCase{"csv", ExportFormatCsv, "Property"},
                                           FileCase{"svg", ExportFormatMetafile, "<?xml"}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(EntryGridTest, AnUnwritablePathGivesAnErrorAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    CEntryGrid grid;
    FillSample(grid);
    CEntryGridExporter exporter(96, grid);

    // The parent "folder" is a file: nothing can be created under it.
    QFile blocker(dir.filePath("blocker"));
    // Opening for writing creates the file, which is all that is needed to block the path.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (unsigned format : {ExportFormatPng, ExportFormatText, ExportFormatCsv, ExportFormatMetafile}) {
        // The message starts empty in each round, so one left by an earlier format cannot satisfy
        // the check below.
        CString error;
        const CString path = CString(dir.filePath("blocker/grid.out").toUtf8().constData());
        EXPECT_FALSE(exporter.ExportToFile(format, path, error)) << format;
        EXPECT_FALSE(error.IsEmpty());
    }
    // A format a table cannot be written in refuses and keeps the file that stood there.
    const QString existing = dir.filePath("kept.bin");
    QFile keep(existing);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old");
    keep.close();
    CString error;
    EXPECT_FALSE(exporter.ExportToFile(ExportFormatBinary, CString(existing.toUtf8().constData()), error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(ReadText(existing), QStringLiteral("old"));
    // The two files are "blocker" and "kept.bin"; a third would be a leftover of a failed export.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

TEST(EntryGridTest, FormatsAndFilterOfExtensions)
{
    // A leading dot and capital letters are accepted, and an unknown or empty extension gives
    // ExportFormatNone.
    EXPECT_EQ(FormatByExt(".PNG"), ExportFormatPng);
    EXPECT_EQ(FormatByExt("jpeg"), ExportFormatJpeg);
    EXPECT_EQ(FormatByExt("doc"), ExportFormatNone);
    EXPECT_EQ(FormatByExt(""), ExportFormatNone);
    EXPECT_EQ(ExtensionOfFormat(ExportFormatCsv), CString("csv"));
    // Each format adds a title and a pattern, each ended by a bar, and one more bar closes the
    // list. With no formats the result is empty, without the closing bar.
    EXPECT_EQ(MakeExportFileFilter(ExportFormatText | ExportFormatCsv),
              CString("Text table (*.txt)|*.txt|CSV table (*.csv)|*.csv||"));
    EXPECT_EQ(MakeExportFileFilter(0), CString());
}

TEST(EntryGridTest, ClipFormatDialogIsSkippedWithTheStoredFormatWhenSwitchedOff)
{
    QTemporaryDir dir;
    // This test has no fixture, so it points the registry at a profile of its own and puts the
    // path back at the end.
    WinAppRegistry::SetProfilePath(dir.filePath("profile.ini"));
    {
        WinAppRegistry registry{CString("Clipboard")};
        registry.SetInt("ClipFormat", 1);
        registry.SetInt("ShowClipDialog", 0);
    }
    CDialogClipFormat dialog;
    // Nobody is there to answer a dialog, so the call can only return because the stored 0 skips
    // it.
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_EQ(CDialogClipFormat::GetClipFormat(), CDialogClipFormat::FormatMetafile);
    EXPECT_FALSE(CDialogClipFormat::GetShowDialog());

    CEntryGrid grid;
    FillSample(grid);
    ASSERT_TRUE(grid.CopyRowsAsPicture());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // With the metafile format stored, the clipboard holds a plain image as well as the SVG, so
    // programs that cannot read SVG can still paste.
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).startsWith("<?xml"));
    WinAppRegistry::SetProfilePath(QString());
}
