// The printed image page and the drawers behind it: the page printed to PDF and read back (text
// with pdftotext, the page as a picture with pdftoppm), the parts the content takes from the
// layers above the document, the view's print and print-preview commands, and the drawers'
// layouts and vector output.
#include "PrintedPageSupport.h"
#include "ThermoViewTestSupport.h"
#include "ZoomTestSupport.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/GraphicRepository.h"
#include "app/CommandIds.h"
#include "app/ProductInfo.h"
#include "app/ReportSettings.h"
#include "document/PalScaleDrawer.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDocPrintContent.h"
#include "document/ThermoDocPrintSources.h"
#include "document/ThermoDrawer.h"
#include "document/ThermoPrintPreview.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Sources that hand out small pictures and record what the page asked for.
class RecordingSources : public ThermoDocPrintSources
{
public:
    struct Diagram : ThermoDocPrintDiagram
    {
        // Holds a reference to the sources that created it, so a diagram must not outlive them.
        explicit Diagram(RecordingSources& owner) : owner(owner) {}
        void Paint(QPainter&, const QRect& rect, bool, const QColor&) override
        {
            // Records the target rectangle and draws nothing; the tests check placement, not the
            // look of a diagram.
            owner.paintedDiagrams.push_back(rect);
        }
        RecordingSources& owner;
    };

    bool ExportImageInformation(ThermoDoc&, DpiSource, const QColor*, GridPicture& out) override
    {
        // Counted before the visibility test, so a call shows up even when the grid is hidden. In
        // that case `out` stays untouched and the false result tells the caller to leave the grid
        // out.
        ++informationCalls;
        if (!informationShown)
            return false;
        // The size is part of the expectations: the information grid test adds 50 to the width and
        // compares the height with 200.
        out.picture = QImage(50, 200, QImage::Format_RGB32);
        out.picture.fill(Qt::gray);
        return true;
    }
    bool ExportObjectList(ThermoDoc&, DpiSource, const QColor*, GridPicture& out) override
    {
        ++objectListCalls;
        out.picture = QImage(80, 30, QImage::Format_RGB32);
        out.picture.fill(Qt::gray);
        return true;
    }
    std::unique_ptr<ThermoDocPrintDiagram> CreateDiagram(int kind, AnaObject& object, ThermoDoc&,
                                                         DpiSource) override
    {
        // Kinds and objects are appended together, so equal positions in the two lists belong to
        // the same request.
        diagramKinds.push_back(kind);
        diagramObjects.push_back(&object);
        return std::make_unique<Diagram>(*this);
    }

    // Assigning a fresh RecordingSources resets this switch along with the counters and lists, so
    // a test that needs the grid has to set it again afterwards.
    bool informationShown = false;
    int informationCalls = 0;
    int objectListCalls = 0;
    std::vector<int> diagramKinds;
    std::vector<AnaObject*> diagramObjects;
    std::vector<QRect> paintedDiagrams;
};

class ThermoDocPrintTest : public test::ImageWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Sends the settings to a profile in the temporary folder. The cache is dropped
        // afterwards, since values loaded earlier would otherwise hide the new profile.
        WinAppRegistry::SetProfilePath(m_dir.filePath("profile.ini"));
        ReportSettings::ResetCache();
    }
    void TearDown() override
    {
        // Removes the sources a test may have installed, so that they don't carry over into the
        // next one. References a test took to them end here as well.
        ThermoDocPrintSources::SetInstance(nullptr);
        test::ImageWindowFixture::TearDown();
        ReportSettings::ResetCache();
        WinAppRegistry::SetProfilePath(QString());
    }

    // Prints the page of the open document into a PDF file on paper of `size`, without margins.
    QString PrintToPdf(const QString& name, QPageSize::PageSizeId size,
                       QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        const QString path = m_dir.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(QPageLayout(QPageSize(size), orientation, QMarginsF(0, 0, 0, 0)));
        // An EXPECT is needed because the function returns a value, while a fatal ASSERT works
        // only in void functions. A failed print therefore still returns the path, and the
        // caller's own checks have to catch it.
        EXPECT_TRUE(m_view->PrintTo(printer));
        return path;
    }

    // Sets the report background colour that fills the printed content.
    static void SetReportBackground(QRgb colour)
    {
        ReportSettings settings;
        // Loaded first so that the other settings keep their values when the whole set is saved
        // again.
        settings.Load();
        settings.background = 1;
        settings.SetBackgroundRgb(colour);
        ASSERT_TRUE(settings.Save());
    }

    QTemporaryDir m_dir;
};

TEST_F(ThermoDocPrintTest, HeaderHoldsThePictureNameOnOneLineAndTheFooterTheCompanyAndImageTime)
{
    OpenImage();
    const CThermo* thermo = Picture().GetThermo();
    // The footer check needs an image that carries a time; without the flag the date below would
    // prove nothing.
    ASSERT_TRUE(thermo->GetFlags() & CThermo::FlagTimeStamp);
    const QString date = CDateTime::FromQDateTime(thermo->LocalDateTime()).GetDateString(-1).toQString();
    struct Case
    {
        QString name;
        bool cut;
    };
    for (const Case& c : {Case{QStringLiteral("plant/line-7/plate.irt"), false},
                          Case{QStringLiteral("segment-").repeated(80) + QStringLiteral("end.irt"), true}}) {
        SCOPED_TRACE(c.cut ? "long name" : "short name");
        // The name is set on the picture, not on a file, so it can be far longer than a line: 80
        // times 8 characters plus 7 makes 647.
        Picture().SetName(CString(c.name));
        QStringList lines = test::PdfText(PrintToPdf(QStringLiteral("page.pdf"), QPageSize::A4)).split('\n');
        // Empty lines go first, including a last one that holds just the form feed pdftotext puts
        // after a page; trimmed() removes that too. Otherwise lines.last() would not be the
        // footer.
        lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        ASSERT_GE(lines.size(), 2);
        const QString header = lines.first().trimmed();
        if (c.cut) {
            EXPECT_TRUE(header.startsWith(QStringLiteral("segment-segment-"))) << qPrintable(header);
            // The character is the ellipsis, so a name that is too long must be shortened visibly
            // at its end and not simply clipped.
            EXPECT_TRUE(header.endsWith(QChar(0x2026))) << qPrintable(header);
            EXPECT_FALSE(lines[1].contains(QStringLiteral("segment-")))
                << "the name goes on in a second line";
        } else {
            EXPECT_EQ(header, c.name);
        }
        const QString footer = lines.last();
        EXPECT_TRUE(footer.trimmed().startsWith(GetProductInfo().companyName.toQString()))
            << qPrintable(footer);
        EXPECT_TRUE(footer.contains(date)) << qPrintable(footer);
    }
}

TEST_F(ThermoDocPrintTest, ContentKeepsItsAspectRatioOnEveryPaperSize)
{
    // Far from the white of the paper, so the printed content can be found in the page picture by
    // its colour.
    constexpr QRgb background = 0x2080E0;
    SetReportBackground(background);
    OpenImage();
    // Measured in pixels at 96 dpi, but just the ratio of width to height is used, so the
    // printer's resolution does not matter.
    const QRect content = ThermoDocPrintContent(DpiSource{96}, *m_document).Measure();
    ASSERT_FALSE(content.isEmpty());
    struct Case
    {
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
    };
    for (const Case& c :
         {Case{QPageSize::A4, QPageLayout::Portrait}, Case{QPageSize::A5, QPageLayout::Landscape}}) {
        SCOPED_TRACE(int(c.size));
        const QImage page =
            test::PdfPicture(PrintToPdf(QStringLiteral("aspect.pdf"), c.size, c.orientation), 60);
        ASSERT_FALSE(page.isNull());
        // The content is the background colour around the picture; its left column is the picture.
        QRect box = test::ColourBox(page, background);
        ASSERT_FALSE(box.isEmpty());
        // The background box starts to the right of the picture, so its left edge is moved out to
        // the leftmost pixel that is not white. Rows above and below the box are not searched,
        // which keeps header and footer text out of the result.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = 0; x < box.left(); ++x)
                if (page.pixel(x, y) != 0xFFFFFFFF) {
                    box.setLeft(x);
                    break;
                }
        const double printed = double(box.width()) / box.height();
        const double measured = double(content.width()) / content.height();
        // Allows three percent for rounding to whole pixels: a measured ratio of 1.25 accepts
        // printed ratios from 1.2125 to 1.2875.
        EXPECT_NEAR(printed, measured, measured * 0.03);
        // The margins scale with the paper: a twelfth of its width, one and a half at the left.
        EXPECT_GE(box.left(), page.width() * 3 / 24 - 1);
        // On a page 480 pixels wide the left edge must be at 59 or more (480 * 3 / 24 - 1) and the
        // right edge at 441 or less (480 - 40 + 1).
        EXPECT_LE(box.right(), page.width() - page.width() / 12 + 1);
    }
}

TEST_F(ThermoDocPrintTest, ObjectListAndDiagramsFollowTheObjectsOfTheDocument)
{
    auto sources = std::make_unique<RecordingSources>();
    // Taken before ownership moves to SetInstance. Moving the pointer leaves the object where it
    // is, so the reference stays valid while these sources are installed.
    RecordingSources& recorded = *sources;
    ThermoDocPrintSources::SetInstance(std::move(sources));
    struct Case
    {
        const char* name;
        bool spot;
        bool line;
        bool area;
        int objectListCalls;
        std::vector<int> kinds;
    };
    // An area alone brings a histogram but no object list. With a spot and a line added, the list
    // is requested once and the profile comes before the histogram.
    const std::vector<Case> cases = {
        {"no objects", false, false, false, 0, {}},
        {"only an area", false, false, true, 0, {ThermoDocPrintSources::DiagramHistogram}},
        {"a spot, a line and an area",
         true,
         true,
         true,
         1,
         {ThermoDocPrintSources::DiagramProfile, ThermoDocPrintSources::DiagramHistogram}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the image anew for each case, so objects added for one case are not there in the
        // next.
        OpenImage();
        AnalysisObjects& objects = m_document->GetAnalysisObjects();
        AnaObject* area = nullptr;
        if (c.spot)
            objects.Add(std::make_unique<AnaPointObj>(nullptr, -1, QPoint(10, 10)));
        if (c.line)
            objects.Add(std::make_unique<AnaProfObj>(nullptr, -1, AnaProfObj::KindLine, QRect(5, 5, 40, 20)));
        if (c.area) {
            auto made =
                std::make_unique<AnaHistObj>(nullptr, -1, AnaHistObj::KindRect, QRect(20, 20, 30, 20));
            // The plain pointer is kept for the identity check below, because `made` is empty
            // after the move.
            area = made.get();
            objects.Add(std::move(made));
        }
        // Clears the recordings by assigning to the installed object. Installing a new one would
        // leave `recorded` referring to a destroyed object.
        recorded = RecordingSources();
        ThermoDocPrintContent content(DpiSource{96}, *m_document);
        const QRect measured = content.Measure();
        EXPECT_EQ(recorded.objectListCalls, c.objectListCalls);
        EXPECT_EQ(recorded.diagramKinds, c.kinds);
        // With a single area there is exactly one diagram: index 0 hands out the histogram
        // together with its object, and index 1 reports the end by returning false.
        if (c.area && !c.line) {
            std::unique_ptr<ThermoDocPrintDiagram> diagram;
            AnaObject* object = nullptr;
            ASSERT_TRUE(content.NextDiagram(0, diagram, object));
            EXPECT_EQ(object, area);
            EXPECT_FALSE(content.NextDiagram(1, diagram, object));
        }

        // Drawing puts each diagram below the picture, one diagram height and a gap apart.
        recorded = RecordingSources();
        // The canvas is never filled, since the pixels don't matter here; the recorded rectangles
        // are all that is checked.
        QImage canvas(measured.size(), QImage::Format_RGB32);
        QPainter painter(&canvas);
        content.Draw(painter);
        painter.end();
        ASSERT_EQ(recorded.paintedDiagrams.size(), c.kinds.size());
        // QRect::bottom() is the last row inside the rectangle, hence the added 1. A diagram from
        // row 500 with height 100 ends at 599, so the next one starts at 600 plus the gap.
        for (size_t i = 1; i < recorded.paintedDiagrams.size(); ++i)
            EXPECT_EQ(recorded.paintedDiagrams[i].top(),
                      recorded.paintedDiagrams[i - 1].bottom() + 1 + content.GetGap());
        for (const QRect& rect : recorded.paintedDiagrams)
            EXPECT_TRUE(measured.contains(rect));
        // Both are released before the next case opens its image, m_area first so that it does not
        // outlive the document.
        m_area.reset();
        m_document.reset();
    }
}

TEST_F(ThermoDocPrintTest, HiddenInformationGridIsLeftOutAndAShownOneSitsRightOfThePicture)
{
    auto sources = std::make_unique<RecordingSources>();
    RecordingSources& recorded = *sources;
    ThermoDocPrintSources::SetInstance(std::move(sources));
    OpenImage();
    // Gives the size of the picture with its scale alone, at the same resolution as the content,
    // as the reference for both measurements.
    ThermoDrawerStandard drawer(*m_document, DpiSource{96}, ThermoDrawerStandard::LayoutStandardZoom,
                                Qt::white);
    QRect picture;
    drawer.Draw(picture, nullptr, true);
    ThermoDocPrintContent content(DpiSource{96}, *m_document);
    // A hidden grid must not leave a gap behind either: the content is exactly the picture, even
    // though the sources were asked once.
    EXPECT_EQ(content.Measure(), picture);
    EXPECT_EQ(recorded.informationCalls, 1);
    recorded.informationShown = true;
    const QRect measured = content.Measure();
    // With a picture of 700 by 480 and a gap of 10, the content becomes 760 by 480. The grid's 200
    // rows count only if the picture is lower than that.
    EXPECT_EQ(measured.width(), picture.width() + content.GetGap() + 50);
    EXPECT_EQ(measured.height(), std::max(picture.height(), 200));
}

TEST_F(ThermoDocPrintTest, PrintCommandSentToTheViewPrintsOnePageAfterTheDialog)
{
    OpenImage();
    const QString path = m_dir.filePath("command.pdf");
    CPrintInfo offered;
    // The player captures this by reference, so changing it later makes the same player accept the
    // second dialog.
    bool accept = false;
    // The player sets the printer up as the user would and answers without the dialog's own
    // accept (which would take the printer settings from its controls).
    const ModalPlayerScope player(PlayDialog<QPrintDialog>([&](QPrintDialog& dialog) {
        offered.minPage = dialog.minPage();
        offered.maxPage = dialog.maxPage();
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(path);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    }));
    EXPECT_TRUE(m_view->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr));
    EXPECT_EQ(offered.minPage, 1);
    EXPECT_EQ(offered.maxPage, 1);
    // The output file name was already set when the dialog was rejected, so a missing file shows
    // that printing did not start.
    EXPECT_FALSE(QFile::exists(path)) << "a cancelled dialog prints nothing";

    accept = true;
    EXPECT_TRUE(m_view->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(test::PdfPageCount(path), 1);
}

TEST_F(ThermoDocPrintTest, PrintPreviewShowsOnePageFollowsTheScaleAndEndsWhenClosed)
{
    OpenImage();
    ASSERT_TRUE(m_view->OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, nullptr));
    // The preview draws its page while events are handled, so the page and draw counts are read
    // after this.
    QApplication::processEvents();
    // A QPointer turns null when its object is deleted, which is what the last check of this test
    // relies on.
    QPointer<ThermoPrintPreview> preview = m_view->window()->findChild<ThermoPrintPreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->GetDialog(), nullptr);
    EXPECT_TRUE(preview->GetDialog()->isVisible());
    ASSERT_NE(preview->GetPreviewWidget(), nullptr);
    EXPECT_EQ(preview->GetPreviewWidget()->pageCount(), 1);
    // The number of draws needed to show the page is left open; the later check merely asks for
    // more than this.
    const int drawn = preview->GetPageDrawCount();
    EXPECT_GE(drawn, 1);

    Picture().GetPalScale().NotifyChanged(PalScaleEventSink::PaletteChanged, nullptr);
    QApplication::processEvents();
    EXPECT_GT(preview->GetPageDrawCount(), drawn);

    preview->Close();
    QApplication::processEvents();
    // Objects passed to deleteLater() are not destroyed by processEvents() when no event loop is
    // running, so their deferred deletion has to be sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(preview, nullptr);
}

TEST_F(ThermoDocPrintTest, ClientDrawerShowsWhatTheViewShowsBesideTheScale)
{
    OpenImage();
    std::unique_ptr<ThermoDrawerWithScale> drawer =
        ThermoDocPainter(*m_document).CreateDrawer(ThermoDocPainter::DrawerClient, DpiSource{96});
    ASSERT_NE(drawer, nullptr);
    const QSize client = m_view->GetViewportRect().size();
    const DpiSource dpi{m_view->GetDpi()};
    QRect out;
    drawer->Draw(out, nullptr, true);
    // The inner minimum can't exceed the client height, so the expected height is the client's:
    // 300 rows with a scale length of 400 still give 300. The scale adds to the width alone.
    EXPECT_EQ(out.size(),
              QSize(client.width() + ThermoDrawerClient::ScaleGap + PalScaleDrawer::GetGoodWidth(false, dpi),
                    std::max(client.height(),
                             std::min(client.height(), PalScaleDrawer::GetNormalLength(false, dpi).second))));
    const QImage bitmap = ThermoDocPainter::RenderToBitmap(*drawer, true);
    const QImage shown = m_view->grab().toImage();
    // Compares both pictures at the same client point, so the bitmap must start at the view's top
    // left corner and use its zoom and scroll position.
    for (const QPoint& pixel : {QPoint(10, 10), QPoint(100, 60), QPoint(200, 150)}) {
        const QPoint point = ClientPointOf(pixel.x(), pixel.y());
        EXPECT_EQ(bitmap.pixel(point), shown.pixel(point)) << pixel.x() << "," << pixel.y();
    }
}

TEST(ThermoDrawerTest, LayoutModesChooseThePictureSize)
{
    const DpiSource dpi{96};
    const int scaleWidth = PalScaleDrawer::GetGoodWidth(false, dpi);
    struct Case
    {
        QSize image;
        int mode;
        QSize fixed;
        bool withScale;
        QSize out;
    };
    // Standard zoom enlarges 64 by 48 ten times, large zoom fifteen times. Large zoom reduces 1280
    // by 960 to three quarters, while the "at least 1" mode keeps it at full size. Without a given
    // size the fixed layout adds the scale to the picture's width; with one, the scale has to fit
    // inside it.
    const std::vector<Case> cases = {
        {{64, 48}, ThermoDrawerStandard::LayoutStandardZoom, {}, false, {640, 480}},
        {{64, 48}, ThermoDrawerStandard::LayoutLargeZoom, {}, false, {960, 720}},
        {{1280, 960}, ThermoDrawerStandard::LayoutLargeZoom, {}, false, {960, 720}},
        {{1280, 960}, ThermoDrawerStandard::LayoutLargeZoomAtLeast1, {}, false, {1280, 960}},
        {{64, 48}, ThermoDrawerStandard::LayoutFixedSize, {}, true, {64 + scaleWidth, 48}},
        {{64, 48}, ThermoDrawerStandard::LayoutFixedSize, {400, 300}, true, {400, 300}},
        {{64, 48}, ThermoDrawerStandard::LayoutFixedSize, {400, 600}, true, {400, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height() << " mode " << c.mode);
        ThermoDoc document;
        test::ShowThermoOfSize(document, c.image.width(), c.image.height());
        ThermoDrawerStandard drawer(document, dpi, c.mode, Qt::white);
        // An empty size stands for "not given", and the drawer then works from the picture's own
        // size.
        if (!c.fixed.isEmpty())
            drawer.ThermoDrawerStandardFixed(c.fixed.width(), c.fixed.height());
        QRect out;
        drawer.Draw(out, nullptr, c.withScale);
        EXPECT_EQ(out, QRect(QPoint(0, 0), c.out));
    }
}

TEST(ThermoDrawerTest, ScaleBarRunsFromTheHighestColourAtTheTopToTheLowestAtTheBottom)
{
    ThermoDoc document;
    test::ShowThermoOfSize(document, 64, 48);
    const PalScale& scale = document.GetPicture()->GetPalScale();
    NorvalyPalette palette;
    scale.GetEnhancedContrastPalette(palette);
    // Two resolutions show that the bar and its frame are still found when the drawer works at
    // twice the density.
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        const DpiSource source{dpi};
        QImage image(PalScaleDrawer::GetGoodWidth(false, source),
                     PalScaleDrawer::GetNormalLength(false, source).second, QImage::Format_RGB32);
        // White is what the search from below skips, so the image must be filled before the scale
        // is drawn.
        image.fill(Qt::white);
        PalScaleDrawer drawer(scale, source);
        drawer.SetPalScaleRect(image.rect());
        QPainter painter(&image);
        drawer.Draw(painter);
        painter.end();
        // Along the bar's middle column: from the middle up to the black frame line, and from the
        // white below the bar up to the frame's bottom line.
        const int x = source.Scale(8);
        // Forces full opacity so that a pixel can be compared with the black and white constants
        // and with palette colours treated the same way.
        const auto at = [&](int y) { return image.pixel(x, y) | 0xFF000000; };
        int top = image.height() / 2;
        // Stops one row below the upper frame line, while the search from below stops on the lower
        // line itself. With lines at rows 10 and 300, top is 11 and bottom is 300, so the lowest
        // ramp row is read at 299.
        while (top > 0 && at(top - 1) != 0xFF000000)
            --top;
        int bottom = image.height() - 1;
        while (bottom > 0 && at(bottom) == 0xFFFFFFFF)
            --bottom;
        // Makes sure that both searches really ended at the frame; a stop inside the ramp would
        // leave a much shorter stretch.
        ASSERT_GT(bottom - top, image.height() / 2);
        // The frame line covers the ramp's outermost rows: the next ones show the end levels.
        const auto isLevelNear = [&](QRgb pixel, int first, int last) {
            // Accepts a small range of levels instead of one, because the outermost level may be
            // hidden under the frame line.
            for (int level = first; level <= last; ++level)
                if ((palette.GetColor(level) | 0xFF000000) == pixel)
                    return true;
            return false;
        };
        const int last = NorvalyPalette::LevelCount - 1;
        EXPECT_TRUE(isLevelNear(at(top), last - 2, last)) << std::hex << at(top);
        EXPECT_TRUE(isLevelNear(at(bottom - 1), 0, 2)) << std::hex << at(bottom - 1);
    }
}

TEST(ThermoDrawerTest, VectorPictureIsWrittenAsSvgAndAFailedWriteLeavesNothing)
{
    ThermoDoc document;
    test::ShowThermoOfSize(document, 64, 48);
    std::unique_ptr<ThermoDrawerWithScale> drawer =
        ThermoDocPainter(document).CreateDrawer(ThermoDocPainter::DrawerStandard, DpiSource{96});
    ASSERT_NE(drawer, nullptr);
    QRect measured;
    drawer->Draw(measured, nullptr, true);

    // Set to a known mode first, so the check after rendering shows that the shared styler is left
    // in the mode it had.
    GetGdiStyler().SetMode(GraphicRepository::ModeScreen);
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.svg");
    const QPicture picture = ThermoDocPainter::RenderToMetafile(*drawer, true, CString(path));
    EXPECT_FALSE(picture.isNull());
    // The recorded picture must cover exactly the rectangle that measuring gave, so callers can
    // lay it out before it is rendered.
    EXPECT_EQ(picture.boundingRect(), measured);
    EXPECT_EQ(GetGdiStyler().GetMode(), GraphicRepository::ModeScreen);
    QFile svg(path);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));

    const QString blocked = folder.filePath("file/picture.svg");
    // Creates a plain file where the path needs a folder, so the SVG can't be opened for writing.
    // The temporary QFile closes at the end of the statement.
    QFile(folder.filePath("file")).open(QIODevice::WriteOnly);
    // The drawer itself is unchanged and worked above, so the null picture reports the failed
    // write and not a failed drawing.
    EXPECT_TRUE(ThermoDocPainter::RenderToMetafile(*drawer, true, CString(blocked)).isNull());
    EXPECT_FALSE(QFile::exists(blocked));

    // The bitmap has the measured size.
    EXPECT_EQ(ThermoDocPainter::RenderToBitmap(*drawer, true).size(), measured.size());
    // No client drawer without a view.
    EXPECT_EQ(ThermoDocPainter(document).CreateDrawer(ThermoDocPainter::DrawerClient, DpiSource{96}),
              nullptr);
}

} // namespace
} // namespace tessaro
