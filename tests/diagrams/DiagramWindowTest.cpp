// Diagram windows over a document: a collection saved with diagram windows reopens them bound to
// the same objects; windows follow their objects as they move and as the picture changes, switch
// or close when their object goes, and copy, export and print.
#include "DiagramTestSupport.h"

#include "diagrams/CPeChartData.h"
#include "diagrams/CPeDiagramSourceProf.h"
#include "diagrams/CPeDiagramWndEnvelope.h"
#include "diagrams/CPeDiagramWndHistogram.h"
#include "diagrams/CPeDiagramWndProfile.h"
#include "diagrams/DiagramExporter.h"
#include "diagrams/DiagramWindowSize.h"
#include "document/CCollection.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QTemporaryDir>

namespace tessaro {
namespace {

constexpr unsigned kShow = 0x0040;

class DiagramWindowTest : public test::DiagramDocumentTest
{
protected:
    // BindObject comes before CreateAndShow, so the window has its object when it is first shown.
    // Callers need not delete the window: TearDown deletes whatever the factory still lists.
    template <class Window>
    Window* Open(AnaObject* object)
    {
        auto* window = new Window(document);
        window->BindObject(object);
        EXPECT_TRUE(window->CreateAndShow(kShow));
        return window;
    }

    // The y values the diagram read from its main source at its last update.
    static std::vector<double> ShownValues(CPeDiagramWindow& window)
    {
        // Diagram data is brought up to date lazily, so without this call a changed object or
        // picture could still give the old points. Null points leave the result empty, which the
        // callers' size checks catch.
        window.GetStyler()->UpdateLazyDataNow();
        std::vector<double> values;
        if (const auto* points =
                window.GetDiagram()->GetPoints(window.GetDiagram()->GetSourceList().GetMainSource()))
            for (const ChartPoint& p : *points)
                values.push_back(p.y);
        return values;
    }
};

TEST_F(DiagramWindowTest, ACollectionSavedWithDiagramWindowsReopensThemOnTheirObjects)
{
    AnaProfObj* line = AddLine({2, 3}, {20, 3});
    // A rectangle ahead of the one used, so that a reopened histogram bound to the first area it
    // meets fails the index check.
    AddRect(QRect(1, 10, 5, 5));
    AnaHistObj* area = AddRect(QRect(12, 10, 8, 8));
    auto* profile = Open<CPeDiagramWndProfile>(line);
    auto* histogram = Open<CPeDiagramWndHistogram>(area);
    histogram->SetTableShown(true);
    histogram->resize(GetDiagramWindowSizePreset(DpiSource{96}, 2) + QSize(20, 40));
    ASSERT_EQ(factory->GetWindows().size(), 2u);

    CStreamMemory stream;
    ASSERT_TRUE(document.GetCollection().SaveStream(stream));
    stream.Rewind();
    const QByteArray bytes(stream.GetData());
    EXPECT_NE(bytes.indexOf("profile_window"), -1);
    EXPECT_NE(bytes.indexOf("histogram_window"), -1);
    EXPECT_NE(bytes.indexOf("chart_data"), -1);
    delete profile;
    delete histogram;
    ASSERT_TRUE(factory->GetWindows().empty());

    // The load goes into a second document, whose owner differs from the first one's, so the owner
    // check below tells a newly loaded object from the originals.
    ThermoDoc other;
    CThermoPtr thermo = test::TemperatureImage(Width, Height, test::Constant(30.0),
                                               test::TemperatureArrays::SourceAndComputed);
    ASSERT_TRUE(other.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(thermo)), 1));
    CString root;
    // The outermost key is read here, and LoadStream carries on from there.
    ASSERT_TRUE(stream.ReadKey(root));
    ASSERT_TRUE(other.GetCollection().LoadStream(stream)) << other.GetCollection().GetLastError().GetString();
    ASSERT_EQ(factory->GetWindows().size(), 2u);
    // Nothing may be left waiting: the load itself has bound the windows, without the
    // BindPendingWindows call that a window loaded directly needs.
    EXPECT_TRUE(factory->GetPendingWindows().empty());
    std::vector<CString> kinds;
    for (CPeDiagramWindow* window : factory->GetWindows()) {
        AnaObject* bound = nullptr;
        window->GetWindowInfo(nullptr, &bound, nullptr);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->GetOwner(), GetDocumentObjectOwner(other));
        EXPECT_TRUE(window->isVisible());
        kinds.push_back(window->GetPersistID());
        if (window->GetPersistID() == CString("histogram_window")) {
            EXPECT_EQ(bound->GetIndex(), area->GetIndex());
            EXPECT_TRUE(window->IsTableShown());
        }
    }
    EXPECT_EQ(kinds, (std::vector<CString>{"profile_window", "histogram_window"}));
    // The second document is local and is destroyed before TearDown runs, so the windows on it
    // have to go here, again by way of a copy of the list.
    for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(factory->GetWindows()))
        delete window;
}

TEST_F(DiagramWindowTest, AStoredWindowIsScaledToTheScreenAndTakesItsPresetSizeWithoutExtent)
{
    AnaProfObj* line = AddLine({2, 3}, {20, 3});
    CStreamMemory stream;
    stream.BeginBlock("profile_window");
    stream.WriteInt("left", 16);
    stream.WriteInt("top", 8);
    // Right and bottom of 0 give the window no extent, so its size comes from the preset instead.
    stream.WriteInt("right", 0);
    stream.WriteInt("bottom", 0);
    // The stored 5 is read back as sizeKind 2, the index of the preset asked for below.
    stream.WriteInt("SIZE", 5);
    stream.WriteStr("object_shape", "profile_line");
    stream.WriteInt("object_index", line->GetIndex());
    stream.EndBlock();
    stream.Rewind();
    stream.SetUserData("DPI", 48); // written on a screen of half this resolution
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    auto* window = new CPeDiagramWndProfile(document);
    window->Load(stream);
    EXPECT_EQ(window->GetStoredPlacement().sizeKind, 2);
    // Load leaves the window pending; this call looks up its object and binds it.
    factory->BindPendingWindows();
    ASSERT_EQ(factory->GetWindows().size(), 1u);
    const int dpi = window->logicalDpiY();
    // Stored positions scale by the screen's DPI over the stored 48: at 96 DPI, left 16 becomes 32
    // and top 8 becomes 16.
    EXPECT_EQ(window->GetNormalGeometry().topLeft(), QPoint(16 * dpi / 48, 8 * dpi / 48) / 1) << "snapped";
    EXPECT_GE(window->GetCanvas()->width(),
              GetDiagramWindowSizePreset(DpiSource{window->logicalDpiX()}, 2).width() - 8);

    // A stored window whose object is gone is dropped.
    auto* orphan = new CPeDiagramWndHistogram(document);
    stream.Rewind();
    ASSERT_TRUE(stream.ReadKey(key));
    orphan->Load(stream); // names a line: no area matches
    factory->BindPendingWindows();
    EXPECT_EQ(factory->GetWindows().size(), 1u);
}

TEST_F(DiagramWindowTest, AProfileWindowFollowsItsLineAndThePicture)
{
    AnaProfObj* line = AddLine({0, 3}, {10, 3});
    auto* window = Open<CPeDiagramWndProfile>(line);
    std::vector<double> values = ShownValues(*window);
    // Both end points count, so columns 0 to 10 give 11 values; the last is 20 + 200 / 39, about
    // 25.13.
    ASSERT_EQ(values.size(), 11u);
    EXPECT_NEAR(values.back(), 20.0 + 20.0 * 10 / (Width - 1), 1e-6);

    // The picture changes (a frame step): the curve is read again.
    ShowImage(test::Constant(33.0));
    values = ShownValues(*window);
    ASSERT_EQ(values.size(), 11u);
    EXPECT_NEAR(values.front(), 33.0, 1e-6);

    // The line moves: its new values are shown.
    ShowImage(test::HorizontalGradient(20.0, 40.0, Width));
    // BeginChange has to run while the line is still in its old place; the area it returns goes on
    // to EndChange once the line has moved.
    ObjectsUpdateArea area = owner->BeginChange(line);
    line->SetEndPoints({20, 3}, {30, 3});
    owner->EndChange(area, true, line, ObjectChangeAspect::Shape);
    values = ShownValues(*window);
    ASSERT_EQ(values.size(), 11u);
    EXPECT_NEAR(values.front(), 20.0 + 20.0 * 20 / (Width - 1), 1e-6);

    // A marker on the line shows as a cursor with its row in the details table.
    AddLineMarker(*line, 4);
    EXPECT_EQ(window->GetDiagram()->GetCursorCount(), 1);
    window->GetTable()->Update();
    bool cursorRow = false;
    for (const DiagramTableRow& row : window->GetTable()->GetRows())
        cursorRow |= row.kind == DiagramTableRow::CursorRow && row.name.toQString().startsWith("A");
    EXPECT_TRUE(cursorRow);
}

TEST_F(DiagramWindowTest, DoubleClickAddsAMarkerInTheFieldAndRemovesTheOneUnderThePoint)
{
    AnaProfObj* line = AddLine({0, 3}, {10, 3});
    auto* window = Open<CPeDiagramWndProfile>(line);
    // The plot rectangle is read only after this update, so the points clicked below fit the
    // layout in use.
    window->GetStyler()->UpdateLazyDataNow();
    const QRect plot = window->GetDiagram()->GetPlotRect();
    ASSERT_FALSE(plot.isEmpty());

    // Outside the field nothing is added.
    window->OnCanvasDoubleClick(plot.topLeft() - QPoint(5, 5));
    EXPECT_EQ(window->GetDiagram()->GetCursorCount(), 0);

    // In the field: a marker on the line, shown as a cursor.
    const QPoint point = plot.center();
    window->OnCanvasDoubleClick(point);
    EXPECT_EQ(window->GetDiagram()->GetCursorCount(), 1);

    // On that cursor: the marker goes again.
    window->GetStyler()->UpdateLazyDataNow();
    // The same point is hit again after an update, so that the cursor added by the first click has
    // its place in the diagram when it is looked for.
    window->OnCanvasDoubleClick(point);
    EXPECT_EQ(window->GetDiagram()->GetCursorCount(), 0);
}

TEST_F(DiagramWindowTest, RemovingTheBoundLineSwitchesToAnotherOrClosesTheWindow)
{
    AnaProfObj* first = AddLine({0, 3}, {10, 3});
    AnaProfObj* second = AddLine({0, 8}, {10, 8});
    auto* window = Open<CPeDiagramWndProfile>(first);
    // A QPointer becomes null when its window is destroyed, which a plain pointer could not show.
    QPointer<CPeDiagramWindow> alive(window);
    document.GetAnalysisObjects().Remove(first, true, true);
    AnaObject* bound = nullptr;
    window->GetWindowInfo(nullptr, &bound, nullptr);
    EXPECT_EQ(bound, second);
    document.GetAnalysisObjects().Remove(second, true, true);
    // The window goes by a deferred delete, and no event loop runs here to carry that out, so the
    // pending deletions are sent by hand; otherwise alive would still be set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(DiagramWindowTest, AWindowCopiesExportsAndPrints)
{
    AnaHistObj* area = AddRect(QRect(4, 4, 20, 12));
    auto* window = Open<CPeDiagramWndEnvelope>(area);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const CString png = CString((folder.path() + "/envelope.png").toUtf8().constData());
    // The last argument, not the file name, chooses the format: 1 writes PNG, 64 SVG and 8 CSV,
    // while 16 is refused further down although the name ends in .csv.
    ASSERT_TRUE(window->ExportToFile(png, MakeStandardDpiSource(), 1));
    QImage image(png.toQString());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), window->GetStyler()->GetClientWidth());

    const CString svg = CString((folder.path() + "/envelope.svg").toUtf8().constData());
    ASSERT_TRUE(window->ExportToFile(svg, MakeStandardDpiSource(), 64));
    QFile svgFile(svg.toQString());
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svgFile.readAll().contains("<svg"));

    const CString csv = CString((folder.path() + "/envelope.csv").toUtf8().constData());
    ASSERT_TRUE(window->ExportToFile(csv, MakeStandardDpiSource(), 8));
    QFile csvFile(csv.toQString());
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    // One line for each of the rectangle's 20 columns and 4 more, 24 in all.
    EXPECT_EQ(csvFile.readAll().count('\n'), 4 + 20);
    EXPECT_FALSE(window->ExportToFile(csv, MakeStandardDpiSource(), 16));

    ASSERT_TRUE(window->CopyToClipboard(MakeStandardDpiSource(), 1));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // One copy call with format 1 puts both a bitmap and an SVG on the clipboard, so the program
    // pasting can take either.
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.path() + "/envelope.pdf";
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(window->PrintTo(printer));
    // The bound only tells a page with content from an empty or missing file, for which the size
    // would be 0.
    EXPECT_GT(QFile(pdf).size(), 1000);
}

TEST_F(DiagramWindowTest, TheExporterTakesThePresetSizeWidensVideoFramesAndLeavesTheWindowAsItWas)
{
    AnaProfObj* line = AddLine({2, 3}, {20, 3});
    auto* window = Open<CPeDiagramWndProfile>(line);
    // What the window shows before any export, to compare with after each one.
    const QImage shown = window->grab().toImage();
    const QRect plot = window->GetDiagram()->GetPlotRect();
    ASSERT_FALSE(plot.isEmpty());
    // The exporters below are given the window's own diagram, so a layout they changed and did not
    // put back would show here, in the plot rectangle or in the pixels.
    auto expectWindowAsItWas = [&](const char* after) {
        EXPECT_EQ(window->GetDiagram()->GetPlotRect(), plot) << after;
        EXPECT_TRUE(window->grab().toImage() == shown) << after;
    };

    // Width and height of 0 ask for the preset size, which at 192 DPI is 948 by 360.
    DiagramExporter preset(line, *window->GetDiagram(), DpiSource{192}, 0, 0);
    EXPECT_EQ(QSize(preset.GetWidth(), preset.GetHeight()), QSize(948, 360));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(preset.ExportToStream(1, png));
    EXPECT_EQ(QImage::fromData(png.data(), "PNG").size(), QSize(948, 360));
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    ASSERT_TRUE(preset.ExportToStream(64, svg));
    EXPECT_TRUE(svg.data().contains("<svg"));
    QBuffer refused;
    refused.open(QIODevice::WriteOnly);
    // ExportToFile took format 8 for an envelope window, but this exporter refuses it, and a
    // refused export must leave the buffer empty.
    EXPECT_FALSE(preset.ExportToStream(8, refused));
    EXPECT_TRUE(refused.data().isEmpty());
    expectWindowAsItWas("the preset exports");

    // A picture smaller than the window, with the details table the window does not show.
    DiagramExporter small(line, *window->GetDiagram(), DpiSource{96}, 200, 120);
    // The table setting belongs to the exporter: turning it on must not change the window, and the
    // picture keeps its 200 by 120 with the table in it.
    small.SetShowTable(true);
    expectWindowAsItWas("showing the exporter's table");
    EXPECT_EQ(small.RenderImage().size(), QSize(200, 120));
    expectWindowAsItWas("a small export with its table");

    // The width grows by its remainder to the alignment.
    const struct
    {
        int width;
        int alignment;
        // 301 leaves 1 over 4 and becomes 302; 303 leaves 3 and becomes 306; 300 over 4, and 301
        // with an alignment of 1, leave nothing and stay as they are.
        int expected;
    } cases[] = {{301, 4, 302}, {303, 4, 306}, {300, 4, 300}, {301, 1, 301}};
    for (const auto& c : cases) {
        DiagramExporter exporter(line, *window->GetDiagram(), DpiSource{96}, c.width, 150);
        QRect rect;
        const QImage image = exporter.RenderBitmap(window, c.alignment, rect);
        EXPECT_EQ(image.size(), QSize(c.expected, 150)) << c.width << " at " << c.alignment;
        EXPECT_EQ(rect, QRect(0, 0, c.expected, 150));
        // Only the rendered bitmap is widened; the exporter keeps the width it was given.
        EXPECT_EQ(exporter.GetWidth(), c.width);
        EXPECT_TRUE(exporter.RenderBitmap(nullptr, c.alignment, rect).isNull());
    }
    expectWindowAsItWas("the video frames");
}

TEST_F(DiagramWindowTest, SwitchingTheScanDirectionRecomputesEveryEnvelopeOfTheRectangle)
{
    AnaHistObj* area = AddRect(QRect(4, 4, 20, 12));
    auto* first = Open<CPeDiagramWndEnvelope>(area);
    auto* second = Open<CPeDiagramWndEnvelope>(area);
    EXPECT_EQ(ShownValues(*second).size(), 20u); // horizontal: one pair per column
    // Set through the first window but read through the second: the direction is shared by the
    // envelopes of one rectangle, whose 12 rows then give 12 values in place of 20.
    first->SetVerticalScan(true);
    EXPECT_EQ(ShownValues(*second).size(), 12u);
    // The menu shows "Horizontal Scan" above "Vertical Scan".
    std::unique_ptr<QMenu> menu = first->BuildContextMenu();
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_LT(texts.indexOf("Horizontal Scan"), texts.indexOf("Vertical Scan"));
    EXPECT_LT(texts.indexOf("Image Scale"), texts.indexOf("Horizontal Scan"));
}

} // namespace
} // namespace tessaro
