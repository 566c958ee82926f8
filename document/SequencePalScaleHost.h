#pragma once
// SequencePalScaleHost: the palette-scale host of a document's sequence front end. It answers
// for the document's current picture: its value unit, its histogram and its ranges, computed
// under the document's correction parameters. The automatic range is smoothed while a sequence
// plays (consecutive live frames), so the colours do not jump from frame to frame; any other
// picture change, a change of the measurement objects or a user's range action sets it directly.
// Custom limits remember the correction parameters they were given under, so that a change of
// those parameters moves them to keep covering the same raw image values.
// Threads: user-interface thread only; no lock of its own.
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/PalScaleHost.h"
#include "platform/norvaly/SmoothRange.h"

namespace tessaro {

class CThermo;
class ThermoDoc;

class SequencePalScaleHost : public PalScaleHost
{
public:
    // What the next automatic range does with the held (smoothed) range.
    enum SmoothingState : int
    {
        SmoothingCurrent = 0, // the held range is current
        SmoothingSmoothNext = 1,
        SmoothingSetNext = 2,
    };

    explicit SequencePalScaleHost(ThermoDoc& document);

    // The document went away: from now on the host has no image to answer for.
    void DetachDocument() { m_document = nullptr; }

    // A new picture is current; `live` while a sequence plays. The scales are told that
    // everything changed, with `sender` as the sender.
    void OnPictureChanged(bool live, const void* sender);
    // The measurement objects or the correction parameters changed; with `reconvert` a custom
    // range is moved to the document's current correction parameters.
    void ObjectsChanged(bool reconvert);
    // The next automatic range is set directly rather than smoothed.
    void SetNextRangeDirect() { m_smoothing = SmoothingSetNext; }
    int GetSmoothingState() const { return m_smoothing; }

    bool HasImage() const override { return true; }
    bool IsComposite() const override;
    CString GetValueUnit() const override;
    // Type 1 is the smoothed automatic range; other types are the current thermogram's range of
    // that type, or, when it has none, the smoothed range (narrowed by 10 % of its width per side
    // for the preset type, widened by 20 % per side for the values type).
    bool GetRange(int rangeType, double& min, double& max) override;
    bool GetHistogram(CHistogram& histogram) override;
    // Keeps the limits and the document's correction parameters they were given under.
    void SetCustomRange(double min, double max) override;

    // The correction parameters the custom limits were given under.
    const CCorrectParameterSet& GetCustomRangeParameters() const { return m_customParameters; }

private:
    CThermo* CurrentThermo() const;
    bool GetSmoothedRange(CThermo& thermo, double& min, double& max);
    static bool GetAutomaticRange(CThermo& thermo, bool composite, double& min, double& max);
    void MoveCustomRange(CThermo& thermo);

    ThermoDoc* m_document; // not owned; the document owns the front end that owns this host
    CCorrectParameterSet m_customParameters;
    SmoothRange m_smoothRange;
    int m_smoothing = SmoothingSetNext;
    bool m_lastLive = false;
};

} // namespace tessaro
