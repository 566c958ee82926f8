/*
 * Serves analysis-object clones with data taken from the probed data, and makes those clones from
 * a document's objects. The getters hold no copies: each call asks the probed data again, so a
 * clone sees the image, filters and objects current at that moment. CloneAnalysisObjects works in
 * two passes, copying first and connecting afterwards.
 */
#include "corrections/AnaObjectOwnerProbedThermoDoc.h"

#include "analysis/AnaObject.h"
#include "filters/AnaFilterList.h"
#include "filters/PixelMask.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/norvaly/CThermo.h"

#include <algorithm>

namespace tessaro {

namespace {

bool IsMeasurable(const AnaObject* object)
{
    return IsSpotObject(object) || IsLineObject(object) || IsAreaObject(object);
}

} // namespace

AnaObjectOwnerProbedThermoDoc::AnaObjectOwnerProbedThermoDoc(ThermoDocProbedData& data) : m_data(data) {}

// The raw pointer carries no reference, so the image must be kept alive elsewhere while the caller
// uses it.
CThermo* AnaObjectOwnerProbedThermoDoc::GetThermo()
{
    return m_data.GetThermo().Get();
}

FilterWorkspace* AnaObjectOwnerProbedThermoDoc::GetFilterWorkspace()
{
    return m_data.GetFilterHost();
}

AnaFilter* AnaObjectOwnerProbedThermoDoc::GetImageEmissivityFilter()
{
    return m_data.GetFilters().GetEmissivityFilter();
}

const CReferenceTemperature* AnaObjectOwnerProbedThermoDoc::GetReferenceTemperature()
{
    return m_data.GetReferenceTemperature();
}

const std::vector<AnaObject*>& AnaObjectOwnerProbedThermoDoc::GetObjects()
{
    return m_data.GetAnalysisObjects();
}

std::shared_ptr<PixelMask> AnaObjectOwnerProbedThermoDoc::GetRangeOfInterest()
{
    return m_data.GetImageRangeOI();
}

// The size is refreshed on each call because the image may have changed. The result refers to the
// one member, so a later call can alter what an earlier caller still holds.
const ImageTransform& AnaObjectOwnerProbedThermoDoc::GetImageTransform()
{
    const QSize size = GetImageViewSize();
    m_transform.SetImageSize(size.width(), size.height());
    return m_transform;
}

void AnaObjectOwnerProbedThermoDoc::GetPaletteRange(double& minimum, double& maximum)
{
    minimum = 0.0;
    maximum = 0.0;
    const CRefcountPtr<CThermo> image = m_data.GetThermo();
    if (image)
        image->CalculateMinMax(minimum, maximum, false);
}

QSize AnaObjectOwnerProbedThermoDoc::GetImageViewSize()
{
    const CRefcountPtr<CThermo> image = m_data.GetThermo();
    return image ? image->GetImageRect().size() : QSize();
}

void CloneAnalysisObjects(std::vector<std::unique_ptr<AnaObject>>& clones,
                          const std::vector<AnaObject*>& sources, AnaObjectOwner& owner)
{
    clones.clear();
    // Runs parallel to `clones`: from {spot, other, line}, index 1 is the line in both lists,
    // although its source index is 2.
    std::vector<const AnaObject*> cloned; // the source of each clone
    for (const AnaObject* source : sources) {
        if (!IsMeasurable(source))
            continue;
        if (std::unique_ptr<AnaObject> clone = source->Clone(&owner)) {
            clones.push_back(std::move(clone));
            cloned.push_back(source);
        }
    }
    const auto cloneOf = [&](const AnaObject* source) -> AnaObject* {
        const auto it = std::find(cloned.begin(), cloned.end(), source);
        return it == cloned.end() ? nullptr : clones[std::size_t(it - cloned.begin())].get();
    };
    // Needs the finished list, since a source may be connected to one that comes later.
    for (std::size_t i = 0; i < cloned.size(); ++i)
        for (const AnaObject* linked : cloned[i]->GetConnections())
            if (AnaObject* other = cloneOf(linked))
                clones[i]->Connect(other, true);
}

} // namespace tessaro
