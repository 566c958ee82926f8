// The emissivity and background map pane: the map file in use shown as its two layers, Apply
// switching a layer on and off in the document's correction, Analyze showing a layer as the
// document's picture, and the Apply boxes on an image without emissivity correction.
#include "panes/EmisMapView.h"

#include "InfoPanesTestSupport.h"
#include "PanesTestSupport.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "common/TestData.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/CDynamicEAByMap.h"
#include "platform/norvaly/CNorvalyTypeCMap.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A version-2 map for the 6 x 4 fixture images (type 1): emissivities 0.50 .. 0.523, background
// 20.05 .. 22.35 °C.
QByteArray Map(int type = 1, int width = 6, int height = 4)
{
    // The layout is a length byte with its tag, five 32-bit values, the emissivities, the count
    // once more and the backgrounds. For the default 24 pixels that is 11 + 20 + 48 + 4 + 48 = 131
    // bytes, without padding.
    QByteArray bytes;
    auto i32 = [&](std::int32_t v) {
        // qToLittleEndian puts the low byte first on any host, so the map has the same bytes
        // wherever the tests run.
        char raw[4];
        qToLittleEndian(v, raw);
        bytes.append(raw, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        char raw[2];
        qToLittleEndian(v, raw);
        bytes.append(raw, 2);
    };
    // The tag is preceded by its length: "EMIS_MAP_2" has ten characters.
    bytes.append(char(10));
    bytes.append("EMIS_MAP_2");
    const int count = width * height;
    for (std::int32_t v : {type, width, height, -1, count})
        i32(v);
    // Emissivities are stored in thousandths. The modulo keeps them at 0.999 or below when the map
    // is made for a large image.
    for (int k = 0; k < count; ++k)
        u16(std::uint16_t(500 + k % 500));
    i32(count);
    // Backgrounds are stored in tenths of a kelvin: 2932 is 293.2 K, or 293.2 - 273.15 = 20.05 °C,
    // and the 24th value, 2955, is 22.35 °C.
    for (int k = 0; k < count; ++k)
        u16(std::uint16_t(2932 + k % 500));
    return bytes;
}

// Hands the bus messages to the pane, as the tools panel does.
class Forwarder : public AppMessageSubscriber
{
public:
    explicit Forwarder(EmisMapView& view) : AppMessageSubscriber(AppMessageList::Normal), m_view(view)
    {
        SetEnabled(1);
    }
    void OnAppMessage(const AppMessage& message) override
    {
        // Counts just the messages the pane reports as a change, so a test can tell one update
        // from several.
        if (m_view.HandleAppMessage(message))
            ++changes;
    }
    int changes = 0;

private:
    // Not owned: the view must outlive the forwarder, which the fixture ensures by declaring the
    // view first.
    EmisMapView& m_view;
};

class EmisMapViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = CString(dir.filePath(QStringLiteral("wall.map")));
        QFile file(path.toQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Map());
        file.close();
        // The pane is created before the document opens, so any message sent during opening finds
        // it in place.
        view.CreatePane(nullptr);
        view.show();
        // Frame 0 is corrected for emissivity; frame 1 holds plain temperatures without it.
        CThermoPtr plain = test::TemperatureImage(6, 4, [](int x, int) { return 20.0 + x; });
        document = test::OpenFrames({test::TraitFrame("a.irt", {}), test::InMemoryFrame("b", plain)},
                                    WorkflowKindSingleFrame);
        ASSERT_NE(document, nullptr);
    }
    EmisMapViewPlace* Place(int index) const { return view.GetMapPlace(index); }
    QCheckBox* Box(int index, int id) const
    {
        // The controls carry their id in decimal as object name. An id without a matching check
        // box gives null, which the tests would dereference.
        return Place(index)->findChild<QCheckBox*>(QString::number(id));
    }
    QString Line(int index, int id) const
    {
        return Place(index)->findChild<QLabel*>(QString::number(id))->text();
    }
    // The map source of the document's correction (null: none).
    CRefcountPtr<CDynamicEAByMap> Source() const
    {
        CRefcountPtr<CDynamicEAByMap> map;
        GetEmissivityMap(document->GetFilters().GetEmissivityFilter(), map);
        return map;
    }
    bool LoadMap()
    {
        // The result is kept while the queued events run. Part of the pane's update waits for the
        // event loop, so the tests would otherwise look at the places too early.
        const bool loaded = EmisMapView::LoadMapFile(*document, path);
        QCoreApplication::processEvents();
        return loaded;
    }

    // Members are destroyed in reverse order: the document goes first, while the forwarder and the
    // view still exist, and the directory with the map file goes last.
    QTemporaryDir dir;
    CString path;
    EmisMapView view;
    Forwarder forwarder{view};
    std::unique_ptr<ThermoDoc> document;
};

TEST_F(EmisMapViewTest, TheMapInUseShowsBothLayersApplied)
{
    EXPECT_FALSE(view.HasPlaces());
    ASSERT_TRUE(LoadMap());
    ASSERT_EQ(view.GetCount(), 2);
    // Loading both layers counts as a single change, not one per layer.
    EXPECT_EQ(forwarder.changes, 1);
    EXPECT_EQ(Line(0, CDialogILPlace::ctrlCaption), QStringLiteral(" Emissivity Map: wall.map"));
    EXPECT_EQ(Line(1, CDialogILPlace::ctrlCaption), QStringLiteral(" Background Map: wall.map"));
    // The space after the number is part of the check: the maximum 0.523 has to appear with two
    // decimals, as 0.52.
    EXPECT_TRUE(Line(0, CDialogILPlace::ctrlValue0).startsWith(QStringLiteral("Max: 0.52 ")));
    EXPECT_TRUE(Line(0, CDialogILPlace::ctrlValue1).startsWith(QStringLiteral("Min: 0.50 ")));
    EXPECT_TRUE(Line(1, CDialogILPlace::ctrlValue0).startsWith(QStringLiteral("Max: 22.35 ")));
    for (int index : {0, 1}) {
        EXPECT_TRUE(Box(index, CDialogILPlace::ctrlApply)->isChecked()) << index;
        EXPECT_TRUE(Box(index, CDialogILPlace::ctrlApply)->isEnabled()) << index;
        EXPECT_FALSE(Box(index, CDialogILPlace::ctrlAnalyze)->isChecked()) << index;
    }
    // Closing the document empties the pane.
    test::CloseDocument(document);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.HasPlaces());
}

TEST_F(EmisMapViewTest, ApplyReloadsTheMapWithTheLayersLeftAndTheLastOneEmptiesThePane)
{
    ASSERT_TRUE(LoadMap());
    Box(0, CDialogILPlace::ctrlApply)->click(); // emissivity off: background only
    QCoreApplication::processEvents();
    // A layer that is switched off keeps its place, so that it can be switched on again.
    ASSERT_EQ(view.GetCount(), 2);
    CRefcountPtr<CDynamicEAByMap> map = Source();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->GetEmissivityArray().empty());
    // One value per pixel: 6 x 4 = 24.
    EXPECT_EQ(map->GetBackgroundArray().size(), 24u);
    EXPECT_FALSE(Box(0, CDialogILPlace::ctrlApply)->isChecked());
    EXPECT_TRUE(Box(1, CDialogILPlace::ctrlApply)->isChecked());

    Box(0, CDialogILPlace::ctrlApply)->click(); // and on again: both
    QCoreApplication::processEvents();
    // The map is fetched again after each change, since the pointer taken earlier may refer to the
    // map used before the click.
    map = Source();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetEmissivityArray().size(), 24u);
    EXPECT_EQ(map->GetBackgroundArray().size(), 24u);

    Box(0, CDialogILPlace::ctrlApply)->click();
    // No events run between the two clicks, so the second one still finds its place although the
    // first has already changed the correction.
    Box(1, CDialogILPlace::ctrlApply)->click(); // the last applied layer: the maps go
    QCoreApplication::processEvents();
    EXPECT_FALSE(Source());
    EXPECT_FALSE(view.HasPlaces());
}

TEST_F(EmisMapViewTest, AnalyzeShowsTheLayerAsThePictureAndReturnsToTheFrame)
{
    ASSERT_TRUE(LoadMap());
    const CString frame = document->GetPicture()->GetPath();
    Box(1, CDialogILPlace::ctrlAnalyze)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(document->GetPicture()->GetPath(), path);
    EXPECT_EQ(CNorvalyTypeCMap::GetMapLayer(document->GetThermo()), CNorvalyTypeCMap::LayerBackground);
    // The type to load is static and so shared by the whole process. After the background layer
    // was loaded it must read emissivity, or later loads would depend on this click.
    EXPECT_EQ(CNorvalyTypeCMap::GetTypeToLoad(), CNorvalyTypeCMap::LayerEmissivity);
    // The analysed layer is no longer applied; the other one is.
    ASSERT_EQ(view.GetCount(), 2);
    CRefcountPtr<CDynamicEAByMap> map = Source();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->GetBackgroundArray().empty());
    EXPECT_FALSE(map->GetEmissivityArray().empty());
    EXPECT_TRUE(Box(1, CDialogILPlace::ctrlAnalyze)->isChecked());

    // The box is looked up anew because the places may have been rebuilt since the first click.
    Box(1, CDialogILPlace::ctrlAnalyze)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(document->GetPicture()->GetPath(), frame);
    // -1 is the answer for a picture that is not a layer of a map.
    EXPECT_EQ(CNorvalyTypeCMap::GetMapLayer(document->GetThermo()), -1);
}

TEST_F(EmisMapViewTest, OnAnImageWithoutEmissivityCorrectionApplyIsSwitchedOff)
{
    ASSERT_TRUE(LoadMap());
    // A QPointer turns null when its object is deleted, so the check below shows whether the
    // places still exist after the frame change.
    QPointer<EmisMapViewPlace> first = Place(0);
    QPointer<EmisMapViewPlace> second = Place(1);
    ASSERT_TRUE(document->SelectFrame(1));
    // The places answer before the pane empties itself.
    ASSERT_TRUE(first && second);
    for (EmisMapViewPlace* place : {first.data(), second.data()}) {
        EXPECT_FALSE(place->findChild<QCheckBox*>(QString::number(CDialogILPlace::ctrlApply))->isEnabled());
        EXPECT_FALSE(place->findChild<QCheckBox*>(QString::number(CDialogILPlace::ctrlApply))->isChecked());
    }
    // Until here no events have run since the frame change; this call lets the pane remove its
    // places.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Source());
    EXPECT_FALSE(view.HasPlaces());
}

TEST_F(EmisMapViewTest, AnImageOpenedFromItsFileTakesAMap)
{
    // A file opened as the program opens it shows the image with its own parameters only.
    document = std::make_unique<ThermoDoc>();
    ASSERT_TRUE(document->OnOpenDocument(CString(test::SamplePath("house-wall.irt"))));
    const CThermo* image = document->GetThermo();
    ASSERT_NE(image, nullptr);
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening with WriteOnly truncates the file from SetUp. The new map takes type and size from
    // the image, because the 6 x 4 default is made for the fixture's frames.
    file.write(Map(image->GetImageType(), image->GetWidth(), image->GetHeight()));
    file.close();
    EXPECT_TRUE(LoadMap());
    EXPECT_TRUE(Source());
    EXPECT_EQ(view.GetCount(), 2);
}

TEST_F(EmisMapViewTest, AMapThatDoesNotFitIsRefusedWithItsMessage)
{
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split after \x0A because E is a hex digit and would be read as part of the
    // escape. The tag is valid, but each 32-bit value after it reads 0x01010101 = 16843009, so
    // type and size cannot match the image, and no layer data follows.
    file.write(QByteArray("\x0A"
                          "EMIS_MAP_2") +
               QByteArray(20, '\x01'));
    file.close();
    // Has to exist before the load, which brings up the message box.
    test::NextMessageBox box;
    EXPECT_FALSE(LoadMap());
    EXPECT_TRUE(box.seen);
    EXPECT_FALSE(box.text.isEmpty());
    EXPECT_FALSE(Source());
    EXPECT_FALSE(view.HasPlaces());
}

} // namespace
} // namespace tessaro
