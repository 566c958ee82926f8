// The diagram model: per-object chart options and histogram-cursor settings as stored in
// collections, the grid style in the profile, the window size presets, binding an object with its
// connected objects, and the caption.
#include "DiagramTestSupport.h"

#include "analysis/AnaObjectKind.h"
#include "diagrams/CPeChartData.h"
#include "diagrams/CPeDiagramHistogram.h"
#include "diagrams/CPeDiagramProfile.h"
#include "diagrams/CPeHistogramCursorData.h"
#include "diagrams/DiagramWindowSize.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/DiagramPlotters.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/WinAppRegistry.h"

namespace tessaro {
namespace {

// Writes a record block with the given writer and reads it into `target`.
template <class T, class Writer>
void ReadRecord(T& target, Writer write)
{
    CStreamMemory stream;
    stream.BeginBlock("record");
    // The writer runs between BeginBlock and EndBlock so that its keys land inside the record. The
    // cast hands it the writing side of a stream that is also used for reading.
    write(static_cast<IOStream&>(stream));
    stream.EndBlock();
    // Writing and reading share one stream, so it has to go back to the start before the key can
    // be read.
    stream.Rewind();
    CString key;
    // Consumes the key "record", because Load expects to start at the block. The name itself is
    // not compared.
    ASSERT_TRUE(stream.ReadKey(key));
    target.Load(stream);
}

TEST(ChartDataTest, KeysReadInAnyOrderUnknownSkippedAbsentDefaultAndBadBoundType)
{
    CPeChart::ChartData data;
    // The unknown key stands between two known ones, bound_type 7 is out of range and show_details
    // is absent, so one record covers all of these cases.
    ReadRecord(data, [](IOStream& out) {
        out.WriteBool("temperature_colors", false);
        out.WriteStr("future_key", "x");
        out.WriteInt("bound_type", 7);
    });
    EXPECT_EQ(data.bound_type, DiagramBoundAutoScale);
    EXPECT_FALSE(data.show_details);
    EXPECT_FALSE(data.temperature_colors);

    // Zero is a valid bound type and must be kept, unlike the 7 above. The temperature_colors
    // value is still false from the first read.
    data.bound_type = 0;
    data.show_details = true;
    CStreamMemory stream;
    ASSERT_TRUE(data.Save(stream));
    stream.Rewind();
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    // Save writes its own key and block, so unlike in ReadRecord no block is opened around it.
    EXPECT_EQ(key, CString("chart_data"));
    CPeChart::ChartData read;
    read.Load(stream);
    EXPECT_EQ(read.bound_type, 0);
    EXPECT_TRUE(read.show_details);
    EXPECT_FALSE(read.temperature_colors);
}

TEST(ChartDataTest, HistogramCursorReadsOlderCelsiusKeysAndKeepsLimitsAcrossSaving)
{
    CPeHistogramCursorData data;
    ReadRecord(data, [](IOStream& out) {
        out.WriteDbl("TLo", 20.0);
        out.WriteDbl("THi", 30.0);
        out.WriteInt("lo", 3);
    });
    EXPECT_DOUBLE_EQ(data.TLo, 20.0);
    EXPECT_DOUBLE_EQ(data.THi, 30.0);
    EXPECT_EQ(data.lo, 3);
    // The record has no "hi" and no "show", so these two show the defaults.
    EXPECT_EQ(data.hi, -1);
    EXPECT_TRUE(data.show);

    CStreamMemory stream;
    ASSERT_TRUE(data.Save(stream));
    stream.Rewind();
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    CPeHistogramCursorData read;
    read.Load(stream);
    // After saving and loading, the limits have to agree within 1e-9, a looser check than the one
    // on the values read directly.
    EXPECT_NEAR(read.TLo, 20.0, 1e-9);
    EXPECT_NEAR(read.THi, 30.0, 1e-9);
}

TEST(DiagramModelTest, GridStyleOutsideItsRangeReadsAsTwoAndSettingWritesIt)
{
    struct Case
    {
        int stored;
        int expected;
    };
    // 0 and 4 are accepted, while -1 and 7 lie outside the range and read as 2.
    for (const Case c : {Case{7, 2}, Case{-1, 2}, Case{0, 0}, Case{4, 4}}) {
        WinAppRegistry(CPeDiagram::GridStyleSection).SetInt(CPeDiagram::GridStyleKey, c.stored);
        CDiagramColorer colorer;
        // A new diagram is made for each case after the value is stored, so that it finds that
        // value in the profile.
        CPeDiagram diagram(&colorer);
        EXPECT_EQ(diagram.GetGridStyle(), c.expected) << c.stored;
    }
    CDiagramColorer colorer;
    CPeDiagram diagram(&colorer);
    diagram.SetGridStyle(3);
    // The loop left 4 in the profile and the fallback here is -1, so a 3 can come from nothing but
    // SetGridStyle.
    EXPECT_EQ(WinAppRegistry(CPeDiagram::GridStyleSection).GetInt(CPeDiagram::GridStyleKey, -1), 3);
    EXPECT_EQ(diagram.GetCaption(), CString("Diagram"));
}

TEST(DiagramModelTest, SizePresetsScaleWithTheResolutionAndTheLargestFittingKindIsFound)
{
    EXPECT_EQ(GetDiagramWindowSizePreset(DpiSource{96}, 0), QSize(326, 140));
    EXPECT_EQ(GetDiagramWindowSizePreset(DpiSource{96}, 2), QSize(694, 230));
    // The presets are given for 96 dpi, and 144 dpi is 1.5 times that: kind 1 is 474 by 180, which
    // becomes 711 by 270.
    EXPECT_EQ(GetDiagramWindowSizePreset(DpiSource{144}, 1), QSize(711, 270));
    EXPECT_EQ(ClampDiagramSizeKind(5), 2);
    EXPECT_EQ(ClampDiagramSizeKind(-1), 0);
    // The frame is added to a preset before it is compared with the window. Kind 2 needs 694 + 10
    // = 704 by 230 + 30 = 260, so a width of 703 falls back to kind 1, which needs 484 by 210. A
    // window of 100 by 50 holds no preset and still gets kind 0.
    const QSize frame(10, 30);
    struct Case
    {
        QSize window;
        int kind;
    };
    for (const Case c : {Case{{704, 260}, 2}, Case{{703, 260}, 1}, Case{{484, 210}, 1}, Case{{100, 50}, 0}})
        EXPECT_EQ(GetLargestFittingSizeKind(DpiSource{96}, frame, c.window), c.kind) << c.window.width();
}

using DiagramBindingTest = test::DiagramDocumentTest;

TEST_F(DiagramBindingTest, ConnectedAreasGiveAtMostThreeExtraSourcesBeforeTheMainOne)
{
    AnaHistObj* main = AddRect(QRect(2, 2, 6, 6));
    std::vector<AnaHistObj*> others;
    for (int i = 0; i < 5; ++i) {
        // The areas are 3 wide and start 4 apart, so they do not overlap each other or the main
        // one, which ends before x = 10.
        others.push_back(AddRect(QRect(10 + 4 * i, 2, 3, 3)));
        ASSERT_TRUE(main->Connect(others.back(), true));
    }
    CDiagramColorer colorer;
    CPeDiagramHistogram diagram(&colorer);
    diagram.BindObject(main, document.GetAnalysisObjects().GetObjects());
    const std::vector<CPeDiagramSource*> sources = diagram.GetSourceList().GetSources();
    // Five areas are connected, but the first three are taken, in the order they were connected,
    // and the main one makes four.
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources[0]->GetBoundObject(), others[0]);
    EXPECT_EQ(sources[2]->GetBoundObject(), others[2]);
    EXPECT_EQ(sources[3]->GetBoundObject(), main);
    EXPECT_EQ(diagram.GetSourceList().GetMainSource(), sources[3]);
    // The caption names the connected areas after the main one's title.
    EXPECT_EQ(diagram.GetCaption(),
              GetAnaObjectTitle("Histogram", main) + " (" + others[0]->GetLabelText(false) + ", " +
                  others[1]->GetLabelText(false) + ", " + others[2]->GetLabelText(false) + ")");

    // Without connections: one source, drawn as a filled area coloured by temperature.
    AnaHistObj* single = AddRect(QRect(2, 12, 5, 5));
    // Binding the same diagram again has to replace its four sources, not add to them.
    diagram.BindObject(single, document.GetAnalysisObjects().GetObjects());
    ASSERT_EQ(diagram.GetSourceList().GetSources().size(), 1u);
    EXPECT_NE(dynamic_cast<CPlotterTrapezium*>(diagram.GetSourceList().GetSources()[0]->GetPlotter()),
              nullptr);
}

TEST_F(DiagramBindingTest, AProfileDiagramRefusesAreasAndTheChartDataBoundTypeApplies)
{
    AnaProfObj* line = AddLine({2, 3}, {12, 3});
    AnaHistObj* area = AddRect(QRect(2, 2, 6, 6));
    // Set before the line is bound, since the check at the end expects binding to pass this value
    // on to the sources.
    GetChartData(line, true)->bound_type = 0;
    CDiagramColorer colorer;
    CPeDiagramProfile diagram(&colorer);
    diagram.BindObject(area, document.GetAnalysisObjects().GetObjects());
    // An object of the wrong kind leaves the diagram unbound, and the same diagram can still be
    // bound to a line afterwards.
    EXPECT_EQ(diagram.GetBoundObject(), nullptr);
    diagram.BindObject(line, document.GetAnalysisObjects().GetObjects());
    EXPECT_EQ(diagram.GetBoundObject(), line);
    // The profile and its threshold line, both with the object's bound type.
    ASSERT_EQ(diagram.GetSourceList().GetSources().size(), 2u);
    for (CPeDiagramSource* source : diagram.GetSourceList().GetSources())
        EXPECT_EQ(source->GetBoundType(), 0);
}

} // namespace
} // namespace tessaro
