/*
 * Supplies what the curves over an object's values have in common, and the list that owns them.
 * Bus messages and palette changes come in, and a code goes back that says whether the appearance,
 * the values or the source itself is affected. The bound type steers both the value axis and the
 * answer to palette changes: 0 follows the image's palette range, 1 the object's own values.
 * Colours come from the palette scale of the object's owner, through a cached range.
 */
#include "diagrams/CPeDiagramSource.h"

#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "diagrams/CPeDiagramSourceProf.h"
#include "platform/dravune/DiagramPlotters.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

int CPeDiagramSource::HandleAppMessage(const AppMessage&)
{
    return DiagramChangeNone;
}

int CPeDiagramSource::HandlePalScaleChange(bool, bool)
{
    return DiagramChangeNone;
}

void CPeDiagramSource::GetSourceInfo(CString* caption, bool* twoValues, bool* valueOnX)
{
    if (caption)
        *caption = CString();
    if (twoValues)
        *twoValues = false;
    if (valueOnX)
        *valueOnX = false;
}

int CPeDiagramSourceImpl::HandleAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::ApplicationModeChanged:
        if (m_smoothedPlotter)
            ApplySmoothing(*m_smoothedPlotter, message.param);
        return DiagramChangeAppearance;
    case AppMsg::ObjectChanged: {
        const AnaObject* object = message.DataOf<AppMsg::ObjectChanged>();
        // A message without an object counts as a change to all of them. A change of the profile
        // display alone leaves the values valid.
        if ((!object || object == m_object) && message.param != ObjectChangeAspect::ProfileDisplay)
            return DiagramChangeValues;
        return DiagramChangeNone;
    }
    case AppMsg::NewCurrentPicture:
    case AppMsg::CoordinateSystemChanged:
        return DiagramChangeValues;
    case AppMsg::ObjectRemoving:
        // The object pointer is not owned, so the source must go before its object does.
        return message.DataOf<AppMsg::ObjectRemoving>() == m_object ? DiagramChangeRemoval
                                                                    : DiagramChangeNone;
    case AppMsg::SubFrameMaskChanged:
        return DiagramChangeValues;
    default:
        return DiagramChangeNone;
    }
}

// The second part outweighs the first. With bound type 1 the axis range comes from the object, so
// a new palette range only recolours the curve; with type 0 the axis itself moves, which counts as
// a change of values.
int CPeDiagramSourceImpl::HandlePalScaleChange(bool firstPart, bool secondPart)
{
    if (!secondPart)
        return firstPart ? DiagramChangeAppearance : DiagramChangeNone;
    return m_boundType == 1 ? DiagramChangeAppearance : DiagramChangeValues;
}

void CPeDiagramSourceImpl::GetSourceInfo(CString* caption, bool* twoValues, bool* valueOnX)
{
    if (caption)
        *caption = GetAnaObjectCaption(m_object, false);
    if (twoValues)
        *twoValues = false;
    if (valueOnX)
        *valueOnX = false;
}

namespace {
PalScale* GetObjectPalScale(const AnaObject* object)
{
    AnaObjectOwner* owner = object ? object->GetOwner() : nullptr;
    return owner ? owner->GetPalScale() : nullptr;
}
} // namespace

void CPeDiagramSourceImpl::GetImageRange(double& minimum, double& maximum)
{
    PalScale* scale = GetObjectPalScale(m_object);
    // On failure both ends are overwritten, so the caller gets a usable range in either case.
    if (!scale || !scale->GetRangeMinMax(minimum, maximum)) {
        minimum = 0.0;
        maximum = 100.0;
    }
}

void CPeDiagramSourceImpl::PrepareRange()
{
    GetImageRange(m_cachedMinimum, m_cachedMaximum);
}

// The initial cache of 0 to -1 means not yet prepared and is filled on first use; later range
// changes need a call to PrepareRange. In a range of 20 to 40, the value 25 gives t = 0.25, a
// quarter of the way up the palette.
ColorRef CPeDiagramSourceImpl::GetColor(double value)
{
    if (m_cachedMinimum > m_cachedMaximum)
        PrepareRange();
    PalScale* scale = GetObjectPalScale(m_object);
    if (!scale)
        return 0;
    NorvalyPalette palette;
    scale->GetPalette(palette);
    const double span = m_cachedMaximum - m_cachedMinimum;
    double t = span > 0.0 ? (value - m_cachedMinimum) / span : 0.0;
    // Converting NaN or infinity to int is undefined, so such values take the lowest level.
    if (!std::isfinite(t))
        t = 0.0;
    const int index =
        std::clamp(int(t * (NorvalyPalette::LevelCount - 1) + 0.5), 0, NorvalyPalette::LevelCount - 1);
    return QColorToColorRef(QColor::fromRgb(palette.GetColor(index)));
}

void CPeDiagramSourceImpl::ApplySmoothing(CPlotter& plotter, int applicationMode)
{
    plotter.SetDrawSmooth(applicationMode != CApplicationMode::Realtime);
}

int CPeDiagramSourceImpl::GetCurrentApplicationMode()
{
    CalvetroApp* app = CalvetroApp::Get();
    return app ? app->GetApplicationMode().GetMode() : CApplicationMode::Analysis;
}

void CPeDiagramSourceImpl::SetSmoothedPlotter(CPlotter& plotter)
{
    m_smoothedPlotter = &plotter;
    ApplySmoothing(plotter, GetCurrentApplicationMode());
}

bool CPeDiagramSourceImpl::IsPixelUnit() const
{
    bool pixels = true;
    GetDiagramLengthUnit(m_object, &pixels);
    return pixels;
}

void CPeDiagramSourceImpl::GetValueOverPositionAxisText(bool valueAxis, int& axisFlags, CString& unit,
                                                        CString& name) const
{
    if (valueAxis) {
        unit = ValueUnit(m_object ? m_object->GetThermo() : nullptr);
        name = ValueName(m_object ? m_object->GetThermo() : nullptr, false);
        return;
    }
    axisFlags |= DiagramAxisPosition;
    unit = GetDiagramLengthUnit(m_object, nullptr);
    name = CString();
}

// For example, 20 to 30 becomes 19.5 to 30.5, and a flat 25 becomes 24 to 26. After false the two
// outputs must not be used, as they may hold the no-value marker.
bool CPeDiagramSourceImpl::GetObjectValueRange(double& minimum, double& maximum)
{
    if (m_boundType == 0) {
        GetImageRange(minimum, maximum);
        return true;
    }
    if (!m_object)
        return false;
    double average = 0.0;
    m_object->GetMinMaxAvg(minimum, maximum, average);
    if (IsNoValue(minimum) || IsNoValue(maximum))
        return false;
    const double span = maximum - minimum;
    const double margin = span > 0.0 ? span * 0.05 : 1.0;
    minimum -= margin;
    maximum += margin;
    return true;
}

bool CPeDiagramSourceImpl::GetCaptionRow(CString& name, CString& value) const
{
    name = GetAnaObjectCaption(m_object, false);
    value = CString();
    return true;
}

CPeDiagramSourceList::~CPeDiagramSourceList()
{
    RemoveAndDeleteAll();
}

void CPeDiagramSourceList::AddSource(CPeDiagramSource* source, bool main)
{
    if (!source)
        return;
    AddDataSource(source, main);
    // The source may have been made with another type, so it is brought in line with the list
    // here.
    source->SetBoundType(m_boundType);
}

// Works from a copy of the list and empties the list before deleting, so it never holds a pointer
// to a deleted source.
void CPeDiagramSourceList::RemoveAndDeleteAll()
{
    const std::vector<IDiagramDataSource*> sources = GetSourcesList();
    RemoveAll();
    for (IDiagramDataSource* source : sources)
        delete source;
}

void CPeDiagramSourceList::RemoveAndDelete(CPeDiagramSource* source)
{
    // A source that is not in this list is left alone, because another owner may hold it.
    if (!source || !Contains(source))
        return;
    RemoveDataSource(source);
    delete source;
}

// The type is also remembered for sources added later.
void CPeDiagramSourceList::SetBoundType(int type)
{
    m_boundType = type;
    for (CPeDiagramSource* source : GetSources())
        source->SetBoundType(type);
}

// Returns a new vector, so adding or removing sources does not disturb a caller's loop, though its
// pointers go stale once a source is deleted.
std::vector<CPeDiagramSource*> CPeDiagramSourceList::GetSources() const
{
    std::vector<CPeDiagramSource*> out;
    for (IDiagramDataSource* source : GetSourcesList())
        if (auto* own = dynamic_cast<CPeDiagramSource*>(source))
            out.push_back(own);
    return out;
}

CPeDiagramSource* CPeDiagramSourceList::GetMainPeSource() const
{
    return dynamic_cast<CPeDiagramSource*>(GetMainSource());
}

} // namespace tessaro
