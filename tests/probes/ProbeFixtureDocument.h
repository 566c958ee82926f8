#pragma once
// A thermal image document to measure through probes: a 64 x 48 image with a varied surface, a hot
// place and a cold place; spots A and B, lines 1 and 2, areas 1 and 2, the second of each with a
// filter of its own (median 3 x 3, moving average 3 x 3); the automatic search places one hot and
// one cold spot. In signal form (temperature false) the image shows signal instead.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "docobjects/AnalysisExtrema.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterClassTable.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "tests/common/TestImages.h"

#include <cmath>
#include <memory>

namespace tessaro::test {

inline CThermoPtr ProbeFixtureImage(int width, int height, bool temperature)
{
    CThermoPtr image = RawImageOfTemperatures(width, height, [](int x, int y) {
        if (x == 50 && y == 10)
            return 80.0;
        if (x == 5 && y == 40)
            return 5.0;
        return 20.0 + 0.3 * x + 0.2 * y + 3.0 * std::sin(0.7 * x) * std::cos(0.5 * y);
    });
    image->UpdateContentFlags();
    image->SelectTemperature(temperature);
    return image;
}

class ProbeFixtureDocument
{
public:
    explicit ProbeFixtureDocument(bool temperature = true, int width = 64, int height = 48)
    {
        shown = document.ShowLiveImage(
            CPreloadImagePtr(CPreMemoryImage::Create(ProbeFixtureImage(width, height, temperature))), 1);
        owner = GetDocumentObjectOwner(document);
    }

    template <class T>
    T* Add(std::unique_ptr<T> object, int filterCommand = 0)
    {
        T* raw = object.get();
        if (filterCommand) {
            const int classId =
                filterCommand == FilterCommand::AverageRate3 ? FilterClassAverage : FilterClassMedian;
            raw->GetFilters()->Add(GetFilterClassInfo(classId)
                                       .CreateFromCommand(nullptr, nullptr, nullptr, filterCommand)
                                       .Get());
        }
        document.GetAnalysisObjects().Add(std::move(object));
        ObjectsUpdateArea all;
        all.full = true;
        document.UpdateObjects(all, {raw});
        return raw;
    }

    // The objects listed above, and the hot and cold spot search.
    void AddObjects()
    {
        spotA = Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(7, 9)));
        spotB = Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(20, 21)), FilterCommand::MedianSize3);
        line1 = Add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                                 std::vector<QPoint>{{2, 3}, {40, 30}}));
        line2 = Add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                                 std::vector<QPoint>{{60, 2}, {30, 45}}),
                    FilterCommand::AverageRate3);
        area1 = Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(10, 10, 12, 8)));
        area2 = Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindEllipse, QRect(30, 20, 20, 14)),
                    FilterCommand::MedianSize3);
        if (AnalysisExtrema* extrema = document.GetExtension<AnalysisExtrema>()) {
            ExtremaState state;
            state.parameters.seek_hot = 1;
            state.parameters.seek_cold = 1;
            state.parameters.spots_number = 1;
            state.parameters.min_distance = 4;
            extrema->SetState(state);
        }
        document.UpdateObject(ObjectsUpdateArea(), nullptr);
    }

    AnaObject* HotSpot()
    {
        return document.GetAnalysisObjects().FindByIndex(AnaHotSpotIndexBase, IsSpotObject);
    }
    AnaObject* ColdSpot()
    {
        return document.GetAnalysisObjects().FindByIndex(AnaColdSpotIndexBase, IsSpotObject);
    }

    ThermoDoc document;
    bool shown = false;
    AnaObjectOwnerThermoDoc* owner = nullptr;
    AnaPointObj* spotA = nullptr;
    AnaPointObj* spotB = nullptr;
    AnaProfObj* line1 = nullptr;
    AnaProfObj* line2 = nullptr;
    AnaHistObj* area1 = nullptr;
    AnaHistObj* area2 = nullptr;
};

} // namespace tessaro::test
