// The image export: the tables of the image, a line's profile and an area's pixels (read back by
// the CSV parser, also under a locale with a decimal comma), pictures read back by Qt's readers,
// the clipboard by MIME type, binary data and MATLAB files read back with matio, and the file
// kinds the Export command offers.
#include "reports/ImageExporter.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaProfObj.h"
#include "app/IDrawing.h"
#include "app/ReportSettings.h"
#include "diagrams/CPeDiagramWndProfile.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"
#include "platform/ostrel/CTableFile.h"
#include "platform/ostrel/ExportFormat.h"
#include "reports/CDrawingExporter.h"
#include "reports/ExportImageData.h"
#include "reports/WindowExporter.h"
#include "tests/common/NumericLocaleScope.h"
#include "tests/diagrams/DiagramTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <matio.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace tessaro {
namespace {

// Pixel (5, 6) holds the value an area writes as empty.
constexpr double kEmpty = -10000.0;

// Gives each test a temporary folder, its own settings profile and an image whose pixel (x, y)
// holds 20 + x + 0.5 * y, so expected values can be worked out by hand: (3, 2) holds 20 + 3 + 1 =
// 24. The exception is pixel (5, 6), which holds the empty value.
class ImageExporterTest : public test::DiagramDocumentTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The profile is redirected before the cached settings are dropped and before the base
        // class sets up the document, so that settings read from here on come from the temporary
        // folder.
        WinAppRegistry::SetProfilePath(folder.filePath(QStringLiteral("profile.ini")));
        ReportSettings::ResetCache();
        test::DiagramDocumentTest::SetUp();
        ShowImage([](int x, int y) { return x == 5 && y == 6 ? kEmpty : 20.0 + x + 0.5 * y; });
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse: the document goes first, while the test's profile is still
        // in place, then the cached settings, then the path.
        test::DiagramDocumentTest::TearDown();
        ReportSettings::ResetCache();
        WinAppRegistry::SetProfilePath(QString());
    }

    CString PathOf(const char* name) const
    {
        return CString(folder.filePath(QString::fromLatin1(name)).toUtf8().constData());
    }
    void MakeCurrent(AnaObject* object)
    {
        document.GetAnalysisObjects().SetCurrentObject(object, true, false);
    }
    // With false the exporter ignores a selected line or area and takes the whole image.
    ImageExporter Exporter(bool useCurrentObject = true)
    {
        return ImageExporter(MakeStandardDpiSource(), DpiSource{96}, document, useCurrentObject);
    }
    static std::vector<QStringList> ReadTable(const CString& path, QChar separator)
    {
        // A non-fatal expectation, because a fatal one needs a function returning void. Callers
        // therefore check the number of rows before they index into them.
        std::vector<QStringList> rows;
        EXPECT_TRUE(CTableFileCsv(separator).Read(path.toQString(), rows)) << path.GetString();
        return rows;
    }

    QTemporaryDir folder;
};

TEST_F(ImageExporterTest, ALineProfileCsvKeepsEachPointInOneCellUnderADecimalComma)
{
    AnaProfObj* line = AddLine({2, 3}, {6, 3});
    MakeCurrent(line);
    // Stays in force until the end of the test, so the export below runs under the decimal comma.
    const test::NumericLocaleScope german("de_DE.UTF-8");
    {
        // Only checks that the locale is available. The probe is limited to this block, so the
        // export has to arrange the decimal comma itself.
        const CDecimalByLocale probe(true);
        ASSERT_EQ(GetCurrentDecimalSeparator(), ',') << "the locale de_DE.UTF-8 is not installed";
    }
    const CString path = PathOf("profile.csv");
    ASSERT_TRUE(Exporter().ExportToFile(path, ExportFormatCsv, 1, false));

    // The decimal comma rules out a comma between cells, so the file is separated by semicolons.
    // The first cell of a point, such as "2;3", contains a semicolon too and comes back whole only
    // if the writer quotes it.
    const std::vector<QStringList> rows = ReadTable(path, QLatin1Char(';'));
    // One header row and the five points x = 2 to 6 of the line at y = 3. The first point reads
    // "2;3" and "23,5", the last "6;3" and "27,5".
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], QStringList({"Length", "5"}));
    for (int i = 0; i < 5; ++i) {
        const QStringList& row = rows[std::size_t(i) + 1];
        ASSERT_EQ(row.size(), 2) << row.join('|').toStdString();
        EXPECT_EQ(row[0], QStringLiteral("%1;3").arg(2 + i));
        // 20 + x + 1.5 with the decimal comma.
        EXPECT_EQ(row[1], QStringLiteral("%1,5").arg(23 + i));
    }
}

// The rectangle covers x 2 to 8 and y 3 to 9. Table row r holds y = r + 2, after the header, and
// column c holds x = c + 2. So (3, 6) is row 4, column 1 with 20 + 3 + 3 = 26, and the empty pixel
// (5, 6) is row 4, column 3.
TEST_F(ImageExporterTest, AnEllipseAreaWritesItsRectangleWithOutsideAndEmptyPixelsMarked)
{
    AnaHistObj* ellipse =
        Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindEllipse, QRect(2, 3, 7, 7)));
    MakeCurrent(ellipse);
    struct Case
    {
        unsigned format;
        QChar separator;
        // How an empty pixel is written differs by format: a letter in the text file, a cell
        // without content in the CSV file. Pixels outside the ellipse are written as -1000 in
        // both, which must not be confused with the empty value -10000.
        const char* empty;
    };
    for (const Case& c :
         {Case{ExportFormatText, QLatin1Char(' '), "x"}, Case{ExportFormatCsv, QLatin1Char(','), ""}}) {
        const CString path = PathOf(c.format == ExportFormatText ? "area.txt" : "area.csv");
        ASSERT_TRUE(Exporter().ExportToFile(path, c.format, 1, false));
        const std::vector<QStringList> rows = ReadTable(path, c.separator);
        ASSERT_EQ(rows.size(), 8u) << c.format;
        EXPECT_EQ(rows[0], QStringList({"2", "3", "7", "7"}));
        for (std::size_t r = 1; r < rows.size(); ++r)
            ASSERT_EQ(rows[r].size(), 7) << c.format << " row " << r;
        // The corners lie outside the ellipse, its centre inside; (5, 6) holds the empty value.
        EXPECT_EQ(rows[1][0], "-1000");
        EXPECT_EQ(rows[7][6], "-1000");
        EXPECT_EQ(rows[4][1], "26"); // (3, 6)
        EXPECT_EQ(rows[4][3], c.empty) << c.format;
    }
}

TEST_F(ImageExporterTest, AnAreaWithAnEmptyRectangleExportsNothingAndSaysNothing)
{
    AnaHistObj* area = AddRect(QRect(4, 4, 5, 5));
    // The area is created with a valid rectangle and emptied afterwards, so it is still a
    // selectable object when the export starts.
    area->SetRect(QRect(4, 4, 0, 0));
    MakeCurrent(area);
    int boxes = 0;
    // Answers and counts dialogs that the export might open; without it an unexpected box would
    // block the test.
    const ModalPlayerScope player([&boxes](QDialog&) {
        ++boxes;
        return int(QDialog::Accepted);
    });
    const CString path = PathOf("empty.txt");
    CString error;
    // Failure with an empty error text is how the exporter reports that there was nothing to
    // write, as opposed to a file that could not be written.
    EXPECT_FALSE(Exporter().ExportTable(path, ExportFormatText, error));
    EXPECT_TRUE(error.IsEmpty()) << error.GetString();
    EXPECT_FALSE(Exporter().ExportToFile(path, ExportFormatText, 1, false));
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(QFile::exists(path.toQString()));
}

TEST_F(ImageExporterTest, WithoutTheCurrentObjectTheImageMatrixIsWritten)
{
    // A line is selected on purpose, to show that the exporter created with false passes over it.
    MakeCurrent(AddLine({2, 3}, {6, 3}));
    const CString path = PathOf("matrix.txt");
    ASSERT_TRUE(Exporter(false).ExportToFile(path, ExportFormatText, 1, false));
    const std::vector<QStringList> rows = ReadTable(path, QLatin1Char(' '));
    ASSERT_EQ(rows.size(), std::size_t(Height) + 1);
    EXPECT_EQ(rows[0], QStringList({QString::number(Width), QString::number(Height)}));
    ASSERT_EQ(rows[1].size(), Width);
    EXPECT_EQ(rows[1][3], "23");
    // Row 7 is y = 6 after the header. In the matrix of the whole image the empty value is written
    // as a plain number, unlike in the table of an area.
    EXPECT_EQ(rows[7][5], "-10000");
}

TEST_F(ImageExporterTest, PicturesAreReadBackByQtsReaders)
{
    for (const unsigned format : {ExportFormatPng, ExportFormatJpeg}) {
        const CString path = PathOf(format == ExportFormatPng ? "picture.png" : "picture.jpg");
        ASSERT_TRUE(Exporter().ExportToFile(path, format, 2, false));
        const QImage picture(path.toQString());
        ASSERT_FALSE(picture.isNull()) << format;
        // The original size holds the image at 1:1.
        EXPECT_GE(picture.width(), Width);
        EXPECT_GE(picture.height(), Height);
    }
    const CString svg = PathOf("picture.svg");
    // The metafile format produces SVG, hence the check with the SVG renderer.
    ASSERT_TRUE(Exporter().ExportToFile(svg, ExportFormatMetafile, 1, true));
    EXPECT_TRUE(QSvgRenderer(svg.toQString()).isValid());

    // The scale widens the picture.
    const CString without = PathOf("without.png");
    // The two files differ only in the last argument, which adds the scale, so a difference in
    // width can only come from it.
    const CString with = PathOf("with.png");
    ASSERT_TRUE(Exporter().ExportToFile(without, ExportFormatPng, 1, false));
    ASSERT_TRUE(Exporter().ExportToFile(with, ExportFormatPng, 1, true));
    EXPECT_GT(QImage(with.toQString()).width(), QImage(without.toQString()).width());

    // Placement 0 needs the document's view, which this document has not.
    EXPECT_FALSE(Exporter().ExportToFile(PathOf("screen.png"), ExportFormatPng, 0, false));
    EXPECT_FALSE(Exporter().ExportToFile(PathOf("clip.avi"), ExportFormatAvi, 1, false));
}

TEST_F(ImageExporterTest, TheClipboardGetsThePictureAndInModeOneItsDrawing)
{
    QClipboard* clipboard = QApplication::clipboard();
    // Emptied first, so that the image found below must come from this copy.
    clipboard->clear();
    ASSERT_TRUE(Exporter().CopyToClipboard(1, ImageExporter::ClipBitmap, true));
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_TRUE(clipboard->mimeData()->hasImage());
    EXPECT_FALSE(clipboard->mimeData()->hasFormat("image/svg+xml"));

    // The metafile mode offers the bitmap and the SVG drawing together, so a program that cannot
    // read SVG still finds a picture.
    ASSERT_TRUE(Exporter().CopyToClipboard(3, ImageExporter::ClipMetafile, false));
    EXPECT_TRUE(clipboard->mimeData()->hasImage());
    EXPECT_TRUE(clipboard->mimeData()->data("image/svg+xml").contains("<svg"));

    clipboard->setText(QStringLiteral("kept"));
    // An unknown mode must be refused before the clipboard is touched: the text placed there just
    // before has to survive.
    EXPECT_FALSE(Exporter().CopyToClipboard(1, 2, false));
    EXPECT_EQ(clipboard->text(), "kept");
}

// The file starts with a 12-byte header: a four-character mark, then width and height as
// little-endian 32-bit numbers. The values follow row by row as little-endian 64-bit
// floating-point numbers, without a marker for empty pixels, which keep their raw value.
TEST_F(ImageExporterTest, BinaryDataHoldTheSizeAndTheValues)
{
    const CString path = PathOf("image.bin");
    ASSERT_TRUE(Exporter().ExportToFile(path, ExportFormatBinary, 1, false));
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 12 + Width * Height * 8);
    EXPECT_EQ(bytes.left(4), "CVTB");
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(Width));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 8), quint32(Height));
    // The bytes are put in order as an integer and only then reinterpreted as a double. Pixel (3,
    // 2) starts at byte 12 + 8 * (2 * Width + 3).
    const auto value = [&bytes](int x, int y) {
        return std::bit_cast<double>(
            qFromLittleEndian<quint64>(bytes.constData() + 12 + 8 * (y * Width + x)));
    };
    EXPECT_DOUBLE_EQ(value(3, 2), 24.0);
    EXPECT_DOUBLE_EQ(value(5, 6), kEmpty);
}

TEST_F(ImageExporterTest, ExportImageDataWritesTablesAndBinaryDataOnly)
{
    const CThermoPtr image(document.GetThermo());
    ASSERT_TRUE(ExportImageData(image, PathOf("data.txt"), ExportFormatText));
    ASSERT_TRUE(ExportImageData(image, PathOf("data.csv"), ExportFormatCsv));
    ASSERT_TRUE(ExportImageData(image, PathOf("data.bin"), ExportFormatBinary));
    // Row 1 is y = 0 after the header, so column 4 is pixel (4, 0) with the value 24.
    EXPECT_EQ(ReadTable(PathOf("data.csv"), QLatin1Char(','))[1][4], "24");
    // A picture format is refused without creating a file, and a null image is refused as well.
    EXPECT_FALSE(ExportImageData(image, PathOf("data.png"), ExportFormatPng));
    EXPECT_FALSE(QFile::exists(PathOf("data.png").toQString()));
    EXPECT_FALSE(ExportImageData(CThermoPtr(), PathOf("none.txt"), ExportFormatText));
}

// Reads a variable of a MATLAB file whole.
struct MatVariable
{
    std::vector<size_t> dims;
    // Filled for a variable of doubles, while the text is filled for characters; a variable of
    // another class leaves both empty and has only its dimensions.
    std::vector<double> values;
    std::string text;
};

// Gives no value both when the file cannot be opened and when it has no variable of that name. The
// content is copied out before the library's variable is freed, so the result stays valid after
// the file is closed.
std::optional<MatVariable> ReadMatVariable(const CString& path, const char* name)
{
    mat_t* mat = Mat_Open(path.GetString(), MAT_ACC_RDONLY);
    if (!mat)
        return std::nullopt;
    std::optional<MatVariable> result;
    if (matvar_t* var = Mat_VarRead(mat, name)) {
        MatVariable read;
        read.dims.assign(var->dims, var->dims + var->rank);
        // The number of elements is the product of the dimensions, as the library gives only the
        // extent of each one.
        std::size_t count = 1;
        for (size_t d : read.dims)
            count *= d;
        if (var->class_type == MAT_C_DOUBLE && var->data)
            read.values.assign(static_cast<const double*>(var->data),
                               static_cast<const double*>(var->data) + count);
        else if (var->class_type == MAT_C_CHAR && var->data)
            read.text.assign(static_cast<const char*>(var->data),
                             strnlen(static_cast<const char*>(var->data), var->nbytes));
        result = read;
        Mat_VarFree(var);
    }
    Mat_Close(mat);
    return result;
}

TEST_F(ImageExporterTest, AMatlabFileHoldsTheTemperaturesWithNaNTheUnitAndTheTime)
{
    CThermo* image = document.GetThermo();
    // The array is stored row by row, so this index is pixel (7, 2). It is set to the marker for a
    // missing value, which the file has to hold as NaN.
    image->GetResultArray()[2 * Width + 7] = PixelNoValue;
    image->SetUTCDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    const CString path = PathOf("image.mat");
    ASSERT_TRUE(Exporter().ExportToFile(path, ExportFormatMatlab, 1, false));

    const std::optional<MatVariable> temperatures = ReadMatVariable(path, "temperatures");
    ASSERT_TRUE(temperatures);
    ASSERT_EQ(temperatures->dims, (std::vector<size_t>{size_t(Height), size_t(Width)}));
    // Column-major: (row y, column x) at x * height + y.
    const auto at = [&](int x, int y) { return temperatures->values[std::size_t(x * Height + y)]; };
    EXPECT_DOUBLE_EQ(at(3, 2), 24.0);
    EXPECT_DOUBLE_EQ(at(9, 0), 29.0);
    EXPECT_TRUE(std::isnan(at(7, 2)));
    const std::optional<MatVariable> unit = ReadMatVariable(path, "unit");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->text, "°C");
    const std::optional<MatVariable> time = ReadMatVariable(path, "capture_time");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->text, "2026-03-04T05:06:07.000Z");
}

TEST_F(ImageExporterTest, ADataFileThatCannotBeWrittenShowsWhyAndLeavesNothing)
{
    QString shown;
    for (const unsigned format : {ExportFormatText, ExportFormatBinary, ExportFormatMatlab}) {
        // Text left from the previous format would otherwise satisfy the check even if no box
        // appeared.
        shown.clear();
        // The box is answered as soon as it runs its event loop.
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        // The parent folders do not exist in the temporary folder, so opening the file fails for
        // each of the formats.
        const CString path = PathOf("missing/folder/data");
        EXPECT_FALSE(Exporter().ExportToFile(path, format, 1, false)) << format;
        EXPECT_TRUE(shown.contains("missing/folder")) << format << ": " << shown.toStdString();
        EXPECT_FALSE(QFile::exists(path.toQString()));
    }
}

TEST_F(ImageExporterTest, TheExportOffersTheTablesNamedAfterTheObjectWhileALineOrAreaIsCurrent)
{
    ExportFileRequest request;
    WindowExporter::GetImageFilters(document, request);
    EXPECT_EQ(request.kinds, 223u);
    EXPECT_EQ(request.flag, 1);
    const CString base = request.defaultName;

    MakeCurrent(AddLine({2, 3}, {6, 3}));
    // The same request is reused, so the call has to overwrite the kinds and the name from the
    // image and not add to them.
    WindowExporter::GetImageFilters(document, request);
    EXPECT_EQ(request.kinds, 12u);
    // The name for an object is the image's name, a blank and the caption of the object.
    EXPECT_EQ(request.defaultName,
              base + " " + GetAnaObjectCaption(document.GetAnalysisObjects().GetCurrentObject(), true));

    MakeCurrent(AddRect(QRect(2, 2, 4, 4)));
    WindowExporter::GetImageFilters(document, request);
    EXPECT_EQ(request.kinds, 12u);

    EXPECT_TRUE(IsFormatWithPlacement(ExportFormatPng) && IsFormatWithPlacement(ExportFormatJpeg) &&
                IsFormatWithPlacement(ExportFormatMetafile));
    for (const unsigned format : {ExportFormatText, ExportFormatCsv, ExportFormatBinary, ExportFormatMatlab})
        EXPECT_FALSE(IsFormatWithPlacement(format)) << format;
}

TEST_F(ImageExporterTest, ADiagramWindowOffersItsKindsNamedAfterTheImageTheTitleAndTheObject)
{
    AnaProfObj* line = AddLine({2, 3}, {20, 3});
    auto* window = new CPeDiagramWndProfile(document);
    window->BindObject(line);
    ASSERT_TRUE(window->CreateAndShow(0x0040));
    ExportFileRequest request;
    ASSERT_TRUE(WindowExporter(*window).GetFilters(request));
    // The kinds come from the diagram window itself, so the test compares with what the window
    // reports and not with a fixed number.
    EXPECT_EQ(request.kinds, unsigned(window->GetExportFormats()));
    EXPECT_EQ(request.flag, 1);
    const QString base = QFileInfo(document.GetImageFileName().toQString()).completeBaseName();
    // A slash in the window title is replaced by an underscore, since in a file name it would be
    // read as a folder separator.
    EXPECT_EQ(request.defaultName.toQString(),
              base + "_" + window->windowTitle().replace('/', '_') + line->GetLabelText(false).toQString());

    const CString path = PathOf("profile.png");
    ASSERT_TRUE(WindowExporter(*window).ExportTo(path, "png"));
    EXPECT_FALSE(QImage(path.toQString()).isNull());

    QWidget plain;
    // A widget that is neither a diagram nor a drawing has nothing to export, which the return
    // value reports.
    EXPECT_FALSE(WindowExporter(plain).GetFilters(request));
}

// A window whose content is a drawing: a red square on the background.
class SquareDrawing : public QWidget, public IDrawing
{
public:
    QSize GetDrawingSize() const override { return {40, 30}; }
    void Draw(QPainter& painter, const QRect& rect) const override
    {
        // Covers just 10 by 10 of the 40 by 30 pixels and leaves the rest untouched, so the
        // background put there by the exporter stays visible.
        painter.fillRect(QRect(rect.topLeft(), QSize(10, 10)), Qt::red);
    }
};

TEST_F(ImageExporterTest, ADrawingIsExportedAtItsSizeOverTheReportBackground)
{
    ReportSettings settings;
    // Loaded before the changes, so that saving writes back the other settings as they were.
    settings.Load();
    settings.background = 1;
    settings.SetBackgroundRgb(qRgb(0, 0, 255));
    // The exporter is not handed these settings, so the blue background reaches it only by way of
    // the saved ones.
    ASSERT_TRUE(settings.Save());

    SquareDrawing drawing;
    ExportFileRequest request;
    ASSERT_TRUE(WindowExporter(drawing).GetFilters(request));
    EXPECT_EQ(request.kinds, 67u);
    EXPECT_EQ(request.flag, 0);
    EXPECT_TRUE(request.defaultName.IsEmpty());

    const CString png = PathOf("drawing.png");
    ASSERT_TRUE(WindowExporter(drawing).ExportTo(png, "png"));
    const QImage picture(png.toQString());
    ASSERT_EQ(picture.size(), QSize(40, 30));
    // Pixel (2, 2) lies within the red square and (30, 20) outside it, where the blue background
    // must show.
    EXPECT_EQ(picture.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(30, 20), qRgb(0, 0, 255));
    const CString svg = PathOf("drawing.svg");
    ASSERT_TRUE(WindowExporter(drawing).ExportTo(svg, "svg"));
    EXPECT_TRUE(QSvgRenderer(svg.toQString()).isValid());
    EXPECT_FALSE(WindowExporter(drawing).ExportTo(PathOf("drawing.csv"), "csv"));

    // A size passed explicitly takes precedence over the drawing's own 40 by 30.
    EXPECT_EQ(CDrawingExporter(drawing, QSize(80, 60), qRgb(0, 0, 0)).RenderBitmap().size(), QSize(80, 60));
}

} // namespace
} // namespace tessaro
