#pragma once
// ActionMeasurement: one value that automation measures on every processing frame (a thermal
// probe's measurement for a condition, an analog output, a trend), named by its measurement
// source. Measurement sets (ActionMeasurementSet) ask their measurements in passes: pass 0 before
// the conditions are evaluated, pass 1 after them; a measurement measures in one of them.
//
// Reference counted (thread-safe counts); measured by one thread at a time.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <limits>

namespace tessaro {

class ProbedThermoImage;

class ActionMeasurement : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The value of a measurement that has none (the image library's undefined value).
    static constexpr double Undef = std::numeric_limits<double>::lowest();

    // The name of the measurement's user (an output's name); empty when it has none.
    virtual CString GetName() const = 0;
    // The measurement source its values are reported under; never empty.
    virtual CString GetSource() const = 0;
    // Measures on the probed image (null: no image) when the measurement measures at this pass:
    // true with the value, Undef when it has none. False, leaving the value, at another pass.
    // `interval` is the time in seconds since the previous update. May throw what the
    // measuring throws.
    virtual bool Measure(int pass, ProbedThermoImage* image, double interval, double& value) = 0;
    // The longest time, in seconds, the measurement looks back (its time shift); 0 for none.
    virtual double GetMaxPastMeasurementTime() const { return 0.0; }
    // What it reads (ActionFunction::Trait bits): the probed image, DAQ inputs, ...; 0 for nothing.
    virtual int GetTraits() const { return 0; }
};

} // namespace tessaro
