/*
 * Supplies the document's palette scale with ranges, unit and histogram, read from the thermogram
 * that is current at each call. Without one, the range and histogram calls return false. The
 * smoothing mode is set by picture and object changes and used up by the next successful automatic
 * range request. Custom limits are remembered with the correction parameters they were entered
 * under, so a parameter change can convert them.
 */
#include "document/SequencePalScaleHost.h"

#include "document/DocCorrectParameterScope.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "platform/norvaly/CHistogram.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/PalScaleEventSink.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <limits>

namespace tessaro {

SequencePalScaleHost::SequencePalScaleHost(ThermoDoc& document) : m_document(&document) {}

CThermo* SequencePalScaleHost::CurrentThermo() const
{
    return m_document ? m_document->GetThermo(false) : nullptr;
}

void SequencePalScaleHost::OnPictureChanged(bool live, const void* sender)
{
    // Smoothing needs two live pictures in a row within a sequence; otherwise the next range is
    // set outright. A pending SmoothingSetNext survives further live pictures until a range has
    // been fetched.
    const bool sequence = m_document && m_document->IsSequenceWorkflow();
    if (!sequence || !live || !m_lastLive)
        m_smoothing = SmoothingSetNext;
    else if (m_smoothing == SmoothingCurrent)
        m_smoothing = SmoothingSmoothNext;
    // Stored after the test above, which needs the previous picture's value.
    m_lastLive = live;
    NotifyScales(PalScaleEventSink::AllChanged, sender);
}

void SequencePalScaleHost::ObjectsChanged(bool reconvert)
{
    m_smoothing = SmoothingSetNext;
    double min = 0.0;
    double max = 0.0;
    if (reconvert && GetCustomRange(min, max))
        if (CThermo* thermo = CurrentThermo())
            MoveCustomRange(*thermo);
    NotifyScales(reconvert ? PalScaleEventSink::AllChanged : PalScaleEventSink::RangeChanged, nullptr);
}

// Keeps the image signal of the limits constant: old parameters turn the temperatures into
// signals, the document's present ones turn these back. The caller must have checked that a custom
// range exists.
void SequencePalScaleHost::MoveCustomRange(CThermo& thermo)
{
    double min = 0.0;
    double max = 0.0;
    GetCustomRange(min, max);
    const CCorrectParameterSet& documentParameters =
        DocCorrectParameterScope::GetDocumentParameters(*m_document, thermo);
    // The limits go through the image signal on a one-pixel probe with the thermogram's
    // calibration, so the shown thermogram's arrays are not recomputed twice for it.
    CThermoPtr probe = CThermo::Create(1, 1, thermo.GetImageType());
    probe->SetCalibration(thermo.GetCalibration());
    probe->SetCorrectParameterSet(m_customParameters);
    const double signalMin = probe->T2I(min);
    const double signalMax = probe->T2I(max);
    probe->SetCorrectParameterSet(documentParameters);
    const double newMin = probe->I2T(signalMin);
    const double newMax = probe->I2T(signalMax);
    // Limits that do not convert (no temperatures, outside the calibration) are kept.
    if (!IsNoValue(signalMin) && !IsNoValue(signalMax) && !IsNoValue(newMin) && !IsNoValue(newMax))
        PalScaleHost::SetCustomRange(newMin, newMax);
    // The next conversion starts from these parameters; starting from the older set would apply
    // the same shift again.
    m_customParameters.Recreate(thermo, documentParameters, 1);
}

bool SequencePalScaleHost::IsComposite() const
{
    if (!m_document)
        return false;
    const ThermoPicture* picture = m_document->GetPicture();
    return picture && picture->GetPalScaleHost().IsComposite();
}

CString SequencePalScaleHost::GetValueUnit() const
{
    return ValueUnit(CurrentThermo());
}

bool SequencePalScaleHost::GetAutomaticRange(CThermo& thermo, bool composite, double& min, double& max)
{
    if (!composite)
        return thermo.GetRange(CThermo::RangeValues, min, max, true);
    // A composed image: the union of its parts' value ranges.
    const CompositeThermo parts(thermo);
    bool found = false;
    for (int index = 0; index < parts.GetImageCount(); ++index) {
        const CThermo* part = parts.GetImage(index);
        double partMin = 0.0;
        double partMax = 0.0;
        if (!part || !part->GetRange(CThermo::RangeValues, partMin, partMax, true))
            continue;
        // The first usable part replaces the caller's values, later ones widen them: parts of 10
        // to 25 and 18 to 40 give 10 to 40.
        min = found ? std::min(min, partMin) : partMin;
        max = found ? std::max(max, partMax) : partMax;
        found = true;
    }
    return found;
}

bool SequencePalScaleHost::GetSmoothedRange(CThermo& thermo, double& min, double& max)
{
    if (m_smoothing != SmoothingCurrent) {
        double newMin = 0.0;
        double newMax = 0.0;
        // Failure leaves the mode pending, so the next request tries again.
        if (!GetAutomaticRange(thermo, IsComposite(), newMin, newMax))
            return false;
        if (m_smoothing == SmoothingSmoothNext)
            m_smoothRange.SmoothenRange(newMin, newMax);
        else
            m_smoothRange.SetRange(newMin, newMax);
        // Repeated requests for the same picture now return the stored range instead of smoothing
        // it once more.
        m_smoothing = SmoothingCurrent;
    }
    return m_smoothRange.GetRange(min, max);
}

bool SequencePalScaleHost::GetRange(int rangeType, double& min, double& max)
{
    CThermo* thermo = CurrentThermo();
    if (!thermo)
        return false;
    const DocCorrectParameterScope scope(*thermo, *m_document);
    if (rangeType == RangeAutomatic)
        return GetSmoothedRange(*thermo, min, max);
    if (thermo->GetRange(rangeType, min, max, true))
        return true;
    if (!GetSmoothedRange(*thermo, min, max))
        return false;
    // The thermogram has no range of this type, so one is derived from the automatic range. From
    // 20 to 30, the preset range becomes 21 to 29 and the value range 18 to 32; other types take
    // it unchanged.
    const double width = max - min;
    if (rangeType == RangePreset) {
        min += 0.1 * width;
        max -= 0.1 * width;
    } else if (rangeType == RangeValues) {
        min -= 0.2 * width;
        max += 0.2 * width;
    }
    return true;
}

bool SequencePalScaleHost::GetHistogram(CHistogram& histogram)
{
    CThermo* thermo = CurrentThermo();
    if (!thermo)
        return false;
    HistogramModifiers modifiers;
    modifiers.flags = 1;
    // The most negative double; min() would be a tiny positive number.
    modifiers.lowerLimit = std::numeric_limits<double>::lowest();
    CalculateHistogram(histogram, *thermo, modifiers);
    return true;
}

void SequencePalScaleHost::SetCustomRange(double min, double max)
{
    PalScaleHost::SetCustomRange(min, max);
    // MoveCustomRange later needs the parameters these limits were entered under. It calls the
    // base setter itself and renews them separately.
    if (CThermo* thermo = CurrentThermo())
        m_customParameters = DocCorrectParameterScope::GetDocumentParameters(*m_document, *thermo);
}

} // namespace tessaro
