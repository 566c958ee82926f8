/*
 * Walks the frames of a sequence along the x axis and decides how a curve reacts to bus messages,
 * leaving the values to subclasses. BeginPoints takes the start frame from the collector, and
 * NextValue gives that frame's x and moves on by the collector's step. Both work on the shared
 * m_currentFrame, so a source can run one iteration at a time. Axis text, axis range, x values and
 * cursor text all test whether the sequence is sorted by time, which keeps them in agreement.
 */
#include "diagrams/CPeTrendSource.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaPointObj.h"
#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "app/SharedHelpers.h"
#include "diagrams/TrendDataCollector.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagram.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>

namespace tessaro {

CPeTrendSource::CPeTrendSource(AnaObject* object, TrendDataCollector& collector)
    : CPeDiagramSourceImpl(object), m_plotter(false, 1.0, 0x00FF0000), m_collector(collector)
{
    const WinAppRegistry profile(TimeAxisSection);
    // Has to run before an x value is asked for: the time axis maker is null until then, and
    // GetFrameX uses it without a check. It also writes the type back to the profile.
    SetTimeAxisType(profile.GetInt(TimeAxisKey, DefaultTimeAxisType));
}

CPeTrendSource::~CPeTrendSource() = default;

const ImageSequence& CPeTrendSource::GetSequence() const
{
    return m_collector.GetDocument().GetImageSequence();
}

bool CPeTrendSource::IsOrderedByTime() const
{
    return GetSequence().GetSortOrder() == ImageSequence::SortByTime;
}

double CPeTrendSource::GetFrameX(int frame) const
{
    // Frames count from 0 but are shown from 1, so frame 0 lies at x = 1 when the sequence is not
    // sorted by time.
    return IsOrderedByTime() ? m_timeAxisMaker->GetX(frame, GetSequence()) : double(frame + 1);
}

void CPeTrendSource::SetTimeAxisType(int type)
{
    if (type == 1)
        m_timeAxisMaker = std::make_unique<CPeTrendTimeAxisMakerAbsolute>();
    else
        m_timeAxisMaker = std::make_unique<CPeTrendTimeAxisMakerRelative>();
    // The type may come from a collection file: the profile keeps the type it stands for.
    WinAppRegistry(TimeAxisSection).SetInt(TimeAxisKey, m_timeAxisMaker->GetType());
}

void CPeTrendSource::GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name)
{
    if (valueAxis) {
        const CThermo* thermo = m_collector.GetDocument().GetThermo(false);
        unit = ValueUnit(thermo);
        name = ValueName(thermo, false);
        return;
    }
    if (IsOrderedByTime()) {
        axisFlags = DiagramAxisPosition | m_timeAxisMaker->IsDateAxis();
        unit = m_timeAxisMaker->GetUnitText(GetSequence());
        name = m_timeAxisMaker->GetAxisName(GetSequence());
        return;
    }
    axisFlags = DiagramAxisPosition;
    unit = CString();
    name = TranslateText("S0135", "Frame Index");
}

bool CPeTrendSource::GetAxisRange(double& minimum, double& maximum, bool valueAxis)
{
    if (valueAxis)
        return true;
    const int count = GetSequence().GetCount();
    if (IsOrderedByTime()) {
        // The first and last frame give the extremes because this branch is reached only while the
        // sequence is sorted by time.
        minimum = m_timeAxisMaker->GetX(0, GetSequence());
        maximum = m_timeAxisMaker->GetX(count - 1, GetSequence());
    } else {
        minimum = 1.0;
        maximum = double(count);
    }
    return true;
}

DiagramPointHandle CPeTrendSource::BeginPoints()
{
    int step = 1;
    m_collector.GetSampling(step, m_currentFrame);
    // The handle is merely a non-zero token; the position itself lives in m_currentFrame. A start
    // frame at or past the end, as in an empty sequence, gives 0 and so no points.
    return m_currentFrame < GetSequence().GetCount() ? reinterpret_cast<DiagramPointHandle>(&m_currentFrame)
                                                     : 0;
}

void CPeTrendSource::NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2)
{
    (void)y;
    (void)y2;
    // x belongs to the frame before the advance below. A subclass that reads its y through
    // m_currentFrame has to do so before calling this method.
    if (x)
        *x = GetFrameX(m_currentFrame);
    int step = 1;
    int start = 0;
    m_collector.GetSampling(step, start);
    // A step of 0 would give the same frame forever, hence the minimum of 1. With 10 frames, start
    // 0 and step 4, the frames are 0, 4 and 8; the next would be 12, so the handle becomes 0 along
    // with frame 8.
    m_currentFrame += std::max(1, step);
    if (m_currentFrame >= GetSequence().GetCount()) {
        if (handle)
            *handle = 0;
        m_currentFrame = 0;
    }
}

bool CPeTrendSource::IsLiveDisplay()
{
    CalvetroApp* app = CalvetroApp::Get();
    return app && app->GetApplicationMode().GetMode() == CApplicationMode::Realtime &&
           app->GetApplicationMode().GetFlag() != 0;
}

int CPeTrendSource::HandleAppMessage(const AppMessage& message)
{
    // The collector gets the message first, including those answered with no change below, so it
    // can react before the returned code leads to a redraw.
    m_collector.OnAppMessage(message);
    const ImageSequence& sequence = GetSequence();
    // The sequence messages of other documents do not concern this trend.
    const bool ownSequence = message.sender == static_cast<const AppMessageSender*>(&sequence);
    switch (message.type) {
    case AppMsg::FramesInserted:
        // During live display the redraw comes from NewCurrentPicture instead, so inserted frames
        // do not ask for one as well.
        return !ownSequence || IsLiveDisplay() ? DiagramChangeNone : DiagramChangeAppearance;
    case AppMsg::FramesRemoved:
        if (!ownSequence)
            return DiagramChangeNone;
        // A trend needs at least two frames. This test comes before the live display test, so the
        // curve is removed in live mode too.
        if (sequence.GetCount() < 2)
            return DiagramChangeRemoval;
        return IsLiveDisplay() ? DiagramChangeNone : DiagramChangeAppearance;
    case AppMsg::SequenceSorted:
        // Sorting changes the frame behind each position and may switch x between time and frame
        // number, so a repaint of the old points is not enough.
        return ownSequence ? DiagramChangeValues : DiagramChangeNone;
    case AppMsg::NewCurrentPicture:
        return IsLiveDisplay() ? DiagramChangeAppearance : DiagramChangeNone;
    case AppMsg::ApplicationModeChanged:
        return DiagramChangeAppearance;
    case AppMsg::ObjectChanged: {
        const AnaObject* object = message.DataOf<AppMsg::ObjectChanged>();
        // A message without an object is not tied to another curve's object, so it goes on to the
        // aspect test.
        if (object && object != m_object)
            return DiagramChangeNone;
        switch (message.param) {
        case ObjectChangeAspect::General:
            // An automatic spot moves with every frame; its trend follows the frames anyway.
            return object && object->GetKind() == AnaPointObj::Kind &&
                           object->GetIndex() >= AnaHotSpotIndexBase
                       ? DiagramChangeNone
                       : DiagramChangeValues;
        case ObjectChangeAspect::Geometry:
        case ObjectChangeAspect::ProfileDisplay:
            return DiagramChangeNone;
        default:
            return DiagramChangeValues;
        }
    }
    case AppMsg::ObjectRemoving:
        // The source refers to its object by pointer and so cannot outlast it.
        return message.DataOf<AppMsg::ObjectRemoving>() == m_object ? DiagramChangeRemoval
                                                                    : DiagramChangeNone;
    case AppMsg::SubFrameMaskChanged:
        return DiagramChangeValues;
    default:
        return DiagramChangeNone;
    }
}

int CPeTrendSource::HandlePalScaleChange(bool, bool secondPart)
{
    return secondPart && GetBoundType() == 0 ? DiagramChangeValues : DiagramChangeNone;
}

bool CPeTrendSource::GetCursorValue(int, CString&, CString&, ColorRef&)
{
    return false;
}

bool CPeTrendSource::GetCursorXText(int frame, CString& value, CString& name)
{
    if (IsOrderedByTime()) {
        value = m_timeAxisMaker->FormatX(frame, GetSequence());
        name = TranslateText("S0079", "Time");
    } else {
        // Uses the same one-based number as GetFrameX, so the cursor text matches the axis: frame
        // 0 reads "1".
        value = FormatString("%d", frame + 1);
        name = TranslateText("S0142", "Frame");
    }
    return true;
}

CPeTrendSource* CPeTrendSource::GetMainTrendSource(const CDiagram& diagram)
{
    const IDiagramDataSourceList* list = diagram.GetDataSourceList();
    // The cast gives null both for a missing main source and for one that is not a trend source,
    // so callers need a single null test.
    return list ? dynamic_cast<CPeTrendSource*>(list->GetMainSource()) : nullptr;
}

} // namespace tessaro
