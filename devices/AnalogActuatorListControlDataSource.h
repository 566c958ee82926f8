#pragma once
// AnalogActuatorListControlDataSource: the rows of the measurement outputs' status pane. Row 0 is
// "Outputs updating" with the update status ("No" in the off look, "Yes" or "Partial" in the on
// look); then one row per output: its name and the value written on the last processing frame
// with the port's unit, or "--" when there is none, in the neutral look.
//
// SetSet (the controller started or stopped): one row per output of the set with no value, or no
// rows without a set; status 0; a whole-list change. While it holds a set, every new current
// picture that is a processing frame (bus message NewCurrentPicture) brings the values the
// frame's automation record carries: a changed row count or a changed name reloads the list,
// otherwise only the changed rows are announced (the status row first). A processing frame
// without a record empties the value rows.
//
// GetAnalogActuatorStatusText writes the same rows as text lines (the automation e-mails).
//
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "devices/AnalogActuator.h"
#include "platform/ostrel/AlarmListControlDataSource.h"

#include <vector>

namespace tessaro {

class CThermo;

// The text of an output value: "--" for ActionMeasurement::Undef, else the number in the
// temperature converter's format, a blank and the unit.
CString FormatAnalogOutputValue(const AnalogOutputValue& value);

// Empties `text`; false when the record holds no output values. Otherwise "Outputs updating",
// the separator, "Yes" (status not 0) or "No", the line end, then one line per value: name,
// separator, FormatAnalogOutputValue, line end.
bool GetAnalogActuatorStatusText(const NorvalyAutomationExtra& record, const CString& separator,
                                 const CString& lineEnd, CString& text);

class AnalogActuatorListControlDataSource final : public AlarmListControlDataSource,
                                                  public AppMessageSubscriber
{
public:
    AnalogActuatorListControlDataSource();
    ~AnalogActuatorListControlDataSource() override;

    void SetSet(const AnalogActuatorSetPtr& set);
    const AnalogActuatorSetPtr& GetSet() const { return m_set; }
    int GetStatus() const { return m_status; }

    int GetItemCount() const override;
    bool GetItem(int index, CString& name, CString& text, int& state) const override;

    // The rows of a processing frame (see above).
    void RefreshFromFrame(const CThermo& frame);
    void OnAppMessage(const AppMessage& message) override;

private:
    AnalogActuatorSetPtr m_set;
    std::vector<AnalogOutputValue> m_rows;
    std::vector<AnalogOutputValue> m_previous;
    int m_status = 0;
};

} // namespace tessaro
