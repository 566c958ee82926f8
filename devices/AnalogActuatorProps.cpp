/*
 * Backs the property list in which one analog output is edited. The constructor copies the
 * output's settings into properties, and the output itself changes only in ApplyTo. The properties
 * depend on each other: the object decides which measurements are offered, the measurement decides
 * the unit of the range and default values, and the port decides whether the range is shown at
 * all. OnPropEvent drives these dependencies, with m_filling holding back events raised by the
 * class's own list filling. Range and default values are held in storage units and converted only
 * for display.
 */
#include "devices/AnalogActuatorProps.h"

#include "app/SharedHelpers.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "devices/AnalogActuator.h"
#include "document/ThermoDoc.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeMeasurementUnits.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedThermoDoc.h"

#include <cmath>
#include <limits>

namespace tessaro {

namespace {

// Probe types in the order the object list shows them (spot .. condition state).
constexpr int ProbeTypeCount = 7;

// Temperatures follow the precision set in the temperature converter; signal, area and time show
// whole numbers, and other units show two decimals.
int DisplayPrecision(e_MeasurementUnit unit)
{
    switch (unit) {
    case MeasurementUnitTemperature:
    case MeasurementUnitTemperatureDelta:
        return TempUnitConv::Instance().GetPrecision();
    case MeasurementUnitSignal:
    case MeasurementUnitArea:
    case MeasurementUnitTime:
        return 0;
    default:
        return 2;
    }
}

std::shared_ptr<PropMeasurement> MakeMeasurementProp(const char* captionKey, const char* caption,
                                                     const char* descriptionKey, const char* description)
{
    return std::make_shared<PropMeasurement>(TranslateText(captionKey, caption),
                                             TranslateText(descriptionKey, description));
}

} // namespace

PropMeasurement::Unit MeasurementPropUnit(e_MeasurementUnit unit)
{
    PropMeasurement::Unit result;
    result.id = unit;
    // Both functions capture the unit by value, so they stay valid after this call returns.
    result.toDisplay = [unit](double value) { return StorageToDisplay(unit, value); };
    result.toStorage = [unit](double value) { return DisplayToStorage(unit, value); };
    result.text = UnitDisplayString(unit);
    return result;
}

AnalogActuatorProps::AnalogActuatorProps(ThermoDoc* document, const ActionConditionSet* conditions,
                                         DAQDevicePool* device, const UsedOutputs& used,
                                         const AnalogActuator& output)
    : m_document(document), m_device(device),
      m_name(std::make_shared<ActuatorNameProp>(TranslateText("V0005", "Name"),
                                                TranslateText("TA001836", "Identification name."))),
      m_object(std::make_shared<CPropStringListImpl>(
          TranslateText("TA001837", "Analysis object"),
          TranslateText("TA001838", "Analysis object used as the source of measurement data."))),
      m_measurement(std::make_shared<CPropStringListImpl>(
          TranslateText("TA001691", "Measurement"),
          TranslateText("TA001839", "Analysis object's parameter used as the measurement value."))),
      m_timeShift(std::make_shared<CPropDoubleImpl>(
          TranslateText("TA002394", "Time shift"),
          TranslateText("TA002395", "Shift in time in seconds to use measurement from the past."))),
      m_rangeMin(
          MakeMeasurementProp("TA001840", "Range min.", "TA001841",
                              "Measurement value corresponding to the minimum value of the output signal.")),
      m_rangeMax(
          MakeMeasurementProp("TA001842", "Range max.", "TA001843",
                              "Measurement value corresponding to the maximum value of the output signal.")),
      m_default(MakeMeasurementProp("TA001844", "Default value", "TA001845",
                                    "Default measurement value used when measurement is not available."))
{
    if (m_document) {
        // m_probed is built on the raw pointer of this copy, so the member reference has to keep
        // the copy alive as long as m_probed is used.
        m_probedCopy = CRefcountPtr<ThermoDocProbedDataCopy>(new ThermoDocProbedDataCopy(m_document));
        m_probed = CreateProbedThermoDoc(m_probedCopy.Get(), m_document->GetThermo(), nullptr, 0);
    } else {
        // Without a document the probed document is still created, but over no image.
        m_probed = CreateProbedThermoDoc(nullptr, nullptr, nullptr, 0);
    }
    m_name->SetValue(output.GetName());
    FillOutputPorts(DAQDevicePool::PortAnalog, output.GetOutputPort(), device, used);
    FillObjects(output.GetMeasurement());
    FillConditionList(*GetUpdateConditionProp(), output.GetUpdateCondition(), conditions, true);
    FillImagePanels(output.GetPanelIndex(), document);

    m_timeShift->SetUnitText(TranslateText("TA000780", "s"));
    m_timeShift->SetPrecision(0, 10);
    m_timeShift->SetLimits(0, std::numeric_limits<double>::max());
    m_timeShift->SetValue(output.GetMeasurementTime());

    // The output's stored unit is used, not one derived from the selected measurement.
    // ApplyUnitRule below then finds equal units in the normal case and leaves the stored range
    // alone.
    const int precision = DisplayPrecision(output.GetMeasurementUnit());
    for (PropMeasurement* prop : {m_rangeMin.get(), m_rangeMax.get(), m_default.get()}) {
        prop->SetPrecision(precision, 10);
        prop->SetUnit(MeasurementPropUnit(output.GetMeasurementUnit()));
    }
    m_rangeMin->SetValue(output.GetRangeMin());
    m_rangeMax->SetValue(output.GetRangeMax());
    m_default->SetValue(output.GetDefaultValue());

    // Both range rows start out visible; ApplyRangeVisibility takes them away when the port
    // reports no range.
    SetVisible({m_name, m_object, m_measurement, m_timeShift, GetOutputPortProp(), m_rangeMax, m_rangeMin,
                m_default, GetPanelProp(), GetUpdateConditionProp()});

    // The sinks are added after the filling, so the initial values cause no events here. The two
    // rules are therefore applied by hand below.
    m_object->GetEventSource().AddSink(*this);
    m_measurement->GetEventSource().AddSink(*this);
    GetOutputPortProp()->GetEventSource().AddSink(*this);
    ApplyRangeVisibility();
    ApplyUnitRule();
}

AnalogActuatorProps::~AnalogActuatorProps()
{
    // The properties are shared pointers and can outlive this object, so they must not keep a
    // reference to it.
    m_object->GetEventSource().RemoveSink(*this);
    m_measurement->GetEventSource().RemoveSink(*this);
    GetOutputPortProp()->GetEventSource().RemoveSink(*this);
}

void AnalogActuatorProps::FillObjects(const CString& measurementSource)
{
    // Without this flag, the selection event of m_object would refill the measurements with -1 and
    // lose the code parsed from the output.
    m_filling = true;
    CString objectName;
    int code = -1;
    // A source that cannot be parsed leads to code -1, which stands for no wanted measurement.
    if (!ParseThermoProbeMeasurementSource(measurementSource, objectName, code))
        code = -1;
    std::vector<CString> items;
    int selection = -1;
    if (m_probed) {
        const ThermoProbeNameConverter& converter = m_probed->GetNameConverter();
        for (int type = 0; type < ProbeTypeCount; ++type) {
            for (int i = 0; i < m_probed->GetProbeCount(type); ++i) {
                const ThermoProbe* probe = m_probed->GetProbe(type, i);
                if (!probe)
                    continue;
                const CString name = probe->GetName();
                // The output stores internal names while the list shows display names, so the
                // comparison is made on the internal form. The first match wins.
                if (selection < 0 && !objectName.IsEmpty() && converter.ToInternalName(name) == objectName)
                    selection = int(items.size());
                items.push_back(name);
            }
        }
        if (selection < 0 && !objectName.IsEmpty()) {
            // The object is gone from the image: it stays first, so the output applies unchanged.
            const CString shown = converter.ToDisplayName(objectName);
            if (!shown.IsEmpty()) {
                // Inserting at the front shifts the other items by one, which is harmless because
                // nothing was selected before.
                items.insert(items.begin(), shown);
                selection = 0;
            }
        }
    }
    m_object->SetItems(std::move(items));
    m_object->SetSelection(selection);
    // Must follow SetSelection, because FillMeasurements reads the object back from the property's
    // text.
    FillMeasurements(code);
    m_filling = false;
}

// Converts the shown text back to the internal name. An empty result means that no object is
// selected or no probed document exists; FillMeasurements then offers nothing and ApplyTo refuses.
CString AnalogActuatorProps::SelectedObjectName() const
{
    const CString shown = m_object->GetText();
    if (shown.IsEmpty() || !m_probed)
        return {};
    return m_probed->GetNameConverter().ToInternalName(shown);
}

// Keeps m_codes and the shown items in the same order, so a selection index is valid for both.
// With codes 4, 9 and 12 and a wanted code of 9, the selection becomes 1; a code that is not
// offered leaves it at -1.
void AnalogActuatorProps::FillMeasurements(int wantedCode)
{
    m_codes.clear();
    std::vector<CString> items;
    int selection = -1;
    const CString object = SelectedObjectName();
    if (m_probed && !object.IsEmpty() && m_probed->GetProbeMeasurements(object, m_codes)) {
        const ThermoProbeNameConverter& converter = m_probed->GetNameConverter();
        for (const int code : m_codes) {
            if (code == wantedCode)
                selection = int(items.size());
            items.push_back(converter.MeasurementDisplayName(code));
        }
    }
    m_measurement->SetItems(std::move(items));
    m_measurement->SetSelection(selection);
}

void AnalogActuatorProps::OnPropEvent(IProp& source, const CPropEventData& event)
{
    if (event.kind != CPropEventData::ValueChanged)
        return;
    if (&source == m_object.get()) {
        if (m_filling)
            return;
        m_filling = true;
        // A new object starts with no measurement selected, so ApplyTo refuses until one is
        // chosen. The flag silences the measurement's own event, and the unit rule runs once
        // afterwards.
        FillMeasurements(-1);
        m_filling = false;
        ApplyUnitRule();
    } else if (&source == m_measurement.get()) {
        if (!m_filling)
            ApplyUnitRule();
    } else if (&source == GetOutputPortProp().get()) {
        ApplyRangeVisibility();
    }
}

void AnalogActuatorProps::ApplyRangeVisibility()
{
    // The pair 0 and -1 means no range: the maximum lies below the minimum, so the test further
    // down hides the rows. It also stands when there is no device or no port.
    double minimum = 0;
    double maximum = -1;
    const CString port = GetSelectedOutputPort();
    if (m_device && !port.IsEmpty()) {
        try {
            CString unit;
            if (CRefcountPtr<DAQAnalogOutput> output = m_device->GetAnalogOutput(port);
                !output || !output->GetRange(minimum, maximum, unit)) {
                // The call may have changed the numbers before it failed, so the marker is set
                // again.
                minimum = 0;
                maximum = -1;
            }
        } catch (const CException&) {
            // A device that cannot tell hides the range.
            minimum = 0;
            maximum = -1;
        }
    }
    if (maximum >= minimum) {
        // The check prevents a second insertion when the port changes from one with a range to
        // another.
        if (!IsRangeVisible()) {
            // Both rows go in at the same index, so the one inserted last ends up on top. With the
            // default value at 5, the minimum lands at 5 and is pushed to 6 by the maximum, which
            // restores the constructor's order of maximum, minimum, default.
            const int at = FindVisible(m_default.get());
            InsertVisible(at, m_rangeMin);
            InsertVisible(at, m_rangeMax);
        }
    } else {
        RemoveVisible(m_rangeMax.get());
        RemoveVisible(m_rangeMin.get());
    }
}

// Runs when the selected measurement may have changed. It acts only on a real change of unit, so
// switching between two measurements of the same unit keeps the range the user typed.
void AnalogActuatorProps::ApplyUnitRule()
{
    const int selection = m_measurement->GetSelection();
    if (selection < 0 || selection >= int(m_codes.size()))
        return;
    const e_MeasurementUnit unit = MeasurementUnit(m_codes[std::size_t(selection)]);
    // The three value properties share one unit, so the minimum can speak for all of them.
    if (unit == m_rangeMin->GetUnitId())
        return;
    SetMeasurementUnit(unit);
    if (unit == MeasurementUnitTemperature) {
        const CThermo* image = m_document ? m_document->GetThermo() : nullptr;
        double minimum = 0;
        double maximum = 0;
        // The calibration range is offered only when the image has one and shows temperatures;
        // otherwise the numbers stay as they are and only their unit changes.
        if (image && (image->GetFlags() & CThermo::FlagCalibrationRange) && image->IsTemperatureSelected() &&
            image->GetRange(CThermo::RangeCalibration, minimum, maximum, true)) {
            m_rangeMin->SetValue(minimum);
            m_rangeMax->SetValue(maximum);
            // Zero is meant in the displayed unit, while SetValue takes storage units, hence the
            // conversion.
            m_default->SetValue(DisplayToStorage(unit, 0.0));
        }
    } else if (unit == MeasurementUnitRelativeArea) {
        m_rangeMin->SetValue(0);
        m_rangeMax->SetValue(1);
        m_default->SetValue(0);
    }
}

void AnalogActuatorProps::SetMeasurementUnit(e_MeasurementUnit unit)
{
    const int precision = DisplayPrecision(unit);
    for (PropMeasurement* prop : {m_rangeMin.get(), m_rangeMax.get(), m_default.get()}) {
        prop->SetPrecision(precision, 10);
        prop->SetUnit(MeasurementPropUnit(unit));
    }
}

// Checks the fields and copies them into the output. On failure, index names the row to point at,
// and only the name check supplies a message. The name, object and measurement are checked before
// the output is touched; the range and the panel are checked after the earlier values have been
// set in it.
bool AnalogActuatorProps::ApplyTo(AnalogActuator& output, int& index, CString& message) const
{
    message.Empty();
    CString name = m_name->GetValue();
    name.Trim();
    if (!CheckFunctionNameSyntax(name, message)) {
        index = FindVisible(m_name.get());
        return false;
    }
    const CString object = SelectedObjectName();
    if (object.IsEmpty()) {
        index = FindVisible(m_object.get());
        return false;
    }
    std::vector<int> codes;
    const int selection = m_measurement->GetSelection();
    // The codes are fetched again for the selected object, and the list selection is used as an
    // index into them. This relies on the same order as in FillMeasurements.
    if (!m_probed || !m_probed->GetProbeMeasurements(object, codes) || selection < 0 ||
        selection >= int(codes.size())) {
        index = FindVisible(m_measurement.get());
        return false;
    }
    const int code = codes[std::size_t(selection)];
    output.SetName(name);
    // The internal name and the code form the source string that FillObjects parses when the
    // output is edited again.
    output.SetMeasurement(MakeThermoProbeMeasurementSource(object, code));
    output.SetMeasurementUnit(MeasurementUnit(code));
    output.SetMeasurementTime(m_timeShift->GetValue());
    output.SetDefaultValue(m_default->GetValue());
    output.SetOutputPort(GetSelectedOutputPort());
    if (IsRangeVisible()) {
        // A range of no width cannot map a measurement to a signal: 20 to 20 gives a difference of
        // 0 and is refused. The sign is dropped, so a minimum above the maximum is accepted and
        // reverses the direction.
        if (std::fabs(m_rangeMax->GetValue() - m_rangeMin->GetValue()) < AnalogActuator::RangeEpsilon) {
            index = FindVisible(m_rangeMin.get());
            return false;
        }
        output.SetRange(m_rangeMin->GetValue(), m_rangeMax->GetValue());
    } else {
        // Stores the same marker for no range that ApplyRangeVisibility uses, instead of the
        // numbers left in the hidden rows.
        output.SetRange(0, -1);
    }
    output.SetUpdateCondition(GetSelectedConditionName(*GetUpdateConditionProp()));
    int panel = -1;
    if (!GetSelectedPanelIndex(panel)) {
        index = FindVisible(GetPanelProp().get());
        return false;
    }
    output.SetPanelIndex(panel);
    return true;
}

} // namespace tessaro
