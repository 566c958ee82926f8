// The collection's records of the document-wide settings: the visual layer's alignment, the
// reference temperature and the palette scale (also from the older "temp_scale_params" record) -
// written, read back, and refused whole when a value is out of range.
#include "ThermoDocTestSupport.h"

#include "document/CCollection.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/COStreamText.h"
#include "platform/norvaly/PalScale.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// The reference leads into the document's own scale: a setter called on it changes what Record()
// writes next, and what is read through it after LoadData is the loaded state.
PalScale& ScaleOf(ThermoDoc& document)
{
    return document.GetSequencePalScaleFrontEnd().GetPalScale();
}

// Saves through the text form of the stream, so that a test can edit the record as text before it
// goes to LoadData. A failed save is reported but does not end the test; the caller then gets what
// the stream holds.
QByteArray Record(ThermoDoc& document)
{
    COStreamText out;
    EXPECT_TRUE(document.GetCollection().SaveStream(out));
    return QByteArray(out.GetString().GetString());
}

class CollectionRecordsTest : public ::testing::Test
{
protected:
    // Each test starts with a fresh document that shows one frame. A failed assertion here keeps
    // the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_document.GetImageSequence().AppendImages({test::SizedFrame("a", 16, 12)},
                                                               WorkflowKindSequence));
        ASSERT_TRUE(m_document.SelectFrame(0));
    }
    ThermoDoc m_document;
};

// The record is loaded into a second document with an image of its own, so a value that matches
// can only have come through the record.
TEST_F(CollectionRecordsTest, LayerReferenceAndScaleComeBack)
{
    CNorvalyVisualLayerInfo layer;
    layer.opacity = 120;
    layer.msxAmount = 0.5;
    layer.alarmRangeType = NorvalyAlarmAbove;
    layer.lowerLimit = 20.0;
    layer.upperLimit = 35.5;
    layer.offsetX = 3.25;
    layer.offsetY = -2.0;
    layer.scale = 0.75;
    m_document.SetVisualLayerInfo(layer, false);
    CReferenceTemperature reference;
    reference.enabled = true;
    reference.temperature = 36.6;
    reference.x = 5;
    reference.y = 7;
    m_document.SetReferenceTemperature(reference);
    // A reference, not a copy: the setters below must reach the document before Record() saves it.
    PalScale& scale = ScaleOf(m_document);
    scale.SetRangeType(PalScaleHost::RangeCustom);
    scale.SetCustomMinMax(18.0, 42.0);
    scale.GetPaletteDefinition().SetPaletteName(CString("Rainbow"));
    scale.GetPaletteDefinition().SetColorSteps(16);
    scale.GetPaletteDefinition().SetInverted(true);
    scale.GetPaletteDefinition().SetIsothermT(3, 30.0);
    // Taken in the same state as the record, this is what the range and limits read back are
    // compared with.
    const PalScalePersistData stored = scale.Save();
    const QByteArray record = Record(m_document);

    // Prepared as in SetUp, with a frame appended and selected before the load.
    ThermoDoc other;
    ASSERT_TRUE(other.GetImageSequence().AppendImages({test::SizedFrame("b", 16, 12)}, WorkflowKindSequence));
    ASSERT_TRUE(other.SelectFrame(0));
    ASSERT_TRUE(other.GetCollection().LoadData(record)) << other.GetCollection().GetLastError().GetString();
    CNorvalyVisualLayerInfo readLayer;
    ASSERT_TRUE(other.GetVisualLayerInfo(readLayer));
    EXPECT_EQ(readLayer, layer);
    EXPECT_EQ(other.GetReferenceTemperature(), reference);
    const PalScalePersistData read = ScaleOf(other).Save();
    EXPECT_EQ(read.rangeType, stored.rangeType);
    EXPECT_DOUBLE_EQ(read.customMin, stored.customMin);
    EXPECT_DOUBLE_EQ(read.customMax, stored.customMax);
    EXPECT_EQ(read.definition.GetPaletteName(), CString("Rainbow"));
    EXPECT_EQ(read.definition.GetColorSteps(), 16);
    EXPECT_TRUE(read.definition.IsInverted());
    // The count is asserted first because at(3) below needs the entry to exist; 3 is the key given
    // to SetIsothermT above.
    ASSERT_EQ(read.definition.Isotherms().size(), 1u);
    EXPECT_DOUBLE_EQ(read.definition.Isotherms().at(3).value, 30.0);
}

// The cases share one document and each load must fail without a trace, so a value that slipped
// through in one case could also fail the checks of those after it.
TEST_F(CollectionRecordsTest, OutOfRangeValuesLeaveTheDocumentAsItWas)
{
    // Saved before a layer or a reference temperature is set. That is why the checks after each
    // refused load expect no layer and a reference that is not enabled.
    const QByteArray good = Record(m_document);
    const PalScalePersistData before = ScaleOf(m_document).Save();
    const struct
    {
        const char* block;
        const char* field;
        const char* value; // as the text stream writes it
    } cases[] = {
        {"visual_layer_info", "opacity", "i 300"},        {"visual_layer_info", "scale", "d 0"},
        {"visual_layer_info", "alarm_range_type", "i 9"}, {"reference_temperature", "x", "i -4"},
        {"palette_scale", "range_type", "i 7"},           {"palette_scale", "steps", "i 1"},
    };
    for (const auto& c : cases) {
        // The record with one bad block added before its end.
        QByteArray record = good;
        // The last brace closes the outermost block, so text inserted before it becomes a further
        // block of the collection. Without a brace the result is -1 and the assertion stops the
        // test.
        const qsizetype end = record.lastIndexOf('}');
        ASSERT_GT(end, 0);
        // The first case inserts "visual_layer_info { opacity i 300 }"; the letter before the
        // value gives its type, i for an integer and d for a double.
        record.insert(end, QByteArray(c.block) + " { " + c.field + " " + c.value + " }\n");
        EXPECT_FALSE(m_document.GetCollection().LoadData(record)) << c.block << "." << c.field;
        CNorvalyVisualLayerInfo layer;
        EXPECT_FALSE(m_document.GetVisualLayerInfo(layer)) << c.block << "." << c.field;
        EXPECT_FALSE(m_document.GetReferenceTemperature().IsEnabled()) << c.block << "." << c.field;
        EXPECT_EQ(ScaleOf(m_document).Save().rangeType, before.rangeType) << c.block << "." << c.field;
    }
}

// Checks how the older words map to today's settings: "sequence" gives the automatic range just as
// "auto" does, and "menthol" selects the palette named Midgray.
TEST_F(CollectionRecordsTest, TheOlderScaleRecordSetsRangeLimitsAndPalette)
{
    const struct
    {
        const char* range;
        const char* palette;
        int rangeType;
        const char* paletteName;
    } cases[] = {
        {"custom", "rainbow", PalScaleHost::RangeCustom, "Rainbow"},
        {"auto", "menthol", PalScaleHost::RangeAutomatic, "Midgray"},
        {"sequence", "gray", PalScaleHost::RangeAutomatic, "Gray"},
        {"preset", "unknown", PalScaleHost::RangePreset, "Iron"}, // unknown names keep the palette
    };
    for (const auto& c : cases) {
        // The document is shared by the cases, so the palette is put back first. Otherwise the
        // last case, whose unknown name changes nothing, would still find Gray from the case
        // before it and not Iron.
        ScaleOf(m_document).GetPaletteDefinition().SetPaletteName(CString("Iron"));
        // An older file: no palette scale record, the scale inside "window_places".
        const QByteArray record =
            QByteArray(
                "calvetro-stream 1\nostrine_collection {\n version i 4\n voluntary_storage {\n"
                "  window_places {\n   temperature_scale {\n    temp_scale_params {\n     range s \"") +
            c.range + "\"\n     min_custom d 20\n     max_custom d 40\n     palette s \"" + c.palette +
            "\"\n    }\n   }\n  }\n }\n}\n";
        // Asserted, since after a refused load the values read below would be those of an earlier
        // state.
        ASSERT_TRUE(m_document.GetCollection().LoadData(record))
            << c.range << ": " << m_document.GetCollection().GetLastError().GetString();
        const PalScalePersistData read = ScaleOf(m_document).Save();
        EXPECT_EQ(read.rangeType, c.rangeType) << c.range;
        EXPECT_EQ(read.definition.GetPaletteName(), CString(c.paletteName)) << c.range;
        // Every record carries the limits 20 and 40, but they are compared only where the custom
        // range is chosen.
        if (c.rangeType == PalScaleHost::RangeCustom) {
            EXPECT_DOUBLE_EQ(read.customMin, 20.0);
            EXPECT_DOUBLE_EQ(read.customMax, 40.0);
        }
    }
}

} // namespace
} // namespace tessaro
