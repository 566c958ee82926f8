#pragma once
// ThermoProbeMeasurementPicker: picks one measurement source (a probe and one of its
// measurements, see ThermoProbeMeasurementId.h) from a probed image. With an image the probe list
// holds the image's probes of every type under their display names and the measurement list the
// codes the chosen probe answers; a source naming a probe the image lacks is offered too. Without
// an image the probe is typed as its internal name ("point 1") and every named code is offered.
// An optional picker also offers no source at all ("(none)", or an empty text without image).
#include "platform/framework/CString.h"

#include <QWidget>

#include <vector>

class QComboBox;

namespace tessaro {

class ProbedThermoImage;

class ThermoProbeMeasurementPicker : public QWidget
{
public:
    // The image is only read while constructing.
    ThermoProbeMeasurementPicker(ProbedThermoImage* image, bool optional, QWidget* parent);

    // Shows a source (an empty one or one that does not parse shows no probe).
    void SetSource(const CString& source);
    // The chosen source; empty when no probe is chosen.
    CString GetSource() const;

    // The controls: "probe" (editable without image) and "measurement" (the item data is the
    // code; the probe item data its internal name).
    QComboBox* ProbeBox() const { return m_probe; }
    QComboBox* MeasurementBox() const { return m_measurement; }

private:
    struct Probe
    {
        CString internalName;
        std::vector<int> codes;
        int defaultCode = 0;
    };

    CString ChosenProbe() const;
    const Probe* FindProbe(const CString& internalName) const;
    // Fills the measurement list for the chosen probe, keeping `code` when it is offered.
    void ShowMeasurements(int code);

    bool m_fromImage;
    std::vector<Probe> m_probes;
    std::vector<int> m_namedCodes;
    QComboBox* m_probe;
    QComboBox* m_measurement;
};

} // namespace tessaro
