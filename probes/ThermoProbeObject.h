#pragma once
// The object probes: a spot (ThermoProbeObjectSpot), line (ThermoProbeObjectLine) or area
// (ThermoProbeObjectArea) probe wraps one analysis object of a probed data. Binding evaluates the
// object through its filters and the image's filters on the probed document's private picture,
// then keeps the object's results; values are read from those results.
//
// A probe measures the temperature set when it has no image or its image shows temperatures, else
// the signal set (MeasurementCodeForUnit). Used by one thread at a time.
#include "probes/ThermoProbeObjectBase.h"

#include <QRect>

#include <memory>

namespace tessaro {

class AnaFilterList;
class AnaObject;
class CThermo;
class FilterOutsideAccess;

class ThermoProbeObject : public ThermoProbeObjectBase
{
public:
    // With no image the probe is a prototype that only names and lists codes.
    explicit ThermoProbeObject(CThermo* image);

    // Only with an image and an object: binds the object, evaluates it through its own filter
    // list and `filters` on `picture` (the private picture of the measured image) and reads its
    // results. `evaluationFlag` restricts the evaluation to the object's own list. Answers whether
    // a filter ran on `picture`, so that its arrays may no longer hold the image's values;
    // `written` (when given) receives where they may differ (EvaluateObjectThroughFiltersInPlace).
    bool Bind(AnaObject* object, AnaFilterList& filters, bool evaluationFlag, FilterOutsideAccess& access,
              CThermo& picture, QRect* written = nullptr);
    AnaObject* GetObject() const { return m_object; }
    bool IsTemperatureSet() const { return m_temperatureSet; }
    // A copy bound to the same object that keeps the results read so far: binding this probe
    // again leaves it as it is. Its values are answered by the same code as this probe's; its
    // names are made from the object when asked.
    virtual std::unique_ptr<ThermoProbeObject> Clone() const = 0;

    CString GetName() const override;
    // The object's label text without the filter mark; empty while unbound.
    CString GetObjectName() const override;

protected:
    // The code of the probe's set for a temperature code.
    int Code(int temperatureCode) const;

    CThermo* m_image; // not owned
    bool m_temperatureSet;
    AnaObject* m_object = nullptr; // not owned
};

class ThermoProbeObjectSpot final : public ThermoProbeObject
{
public:
    using ThermoProbeObject::ThermoProbeObject;
    std::unique_ptr<ThermoProbeObject> Clone() const override;
    int GetType() const override;
    int GetDefaultMeasurement() const override;
    bool IsMeasurementSupported(int code) const override;
    bool GetValue(int code, double& value) const override;
    CString GetInternalTypeName() const override;
    CString GetDisplayTypeName() const override;
    void Update() override;

private:
    double m_value = 0.0;
};

class ThermoProbeObjectLine final : public ThermoProbeObject
{
public:
    using ThermoProbeObject::ThermoProbeObject;
    std::unique_ptr<ThermoProbeObject> Clone() const override;
    int GetType() const override;
    int GetDefaultMeasurement() const override;
    bool IsMeasurementSupported(int code) const override;
    bool GetValue(int code, double& value) const override;
    CString GetInternalTypeName() const override;
    CString GetDisplayTypeName() const override;
    void Update() override;

private:
    double m_minimum = 0.0;
    double m_average = 0.0;
    double m_maximum = 0.0;
    int m_peaks = 0;
    int m_valleys = 0;
};

class ThermoProbeObjectArea final : public ThermoProbeObject
{
public:
    using ThermoProbeObject::ThermoProbeObject;
    std::unique_ptr<ThermoProbeObject> Clone() const override;
    int GetType() const override;
    int GetDefaultMeasurement() const override;
    bool IsMeasurementSupported(int code) const override;
    bool GetValue(int code, double& value) const override;
    CString GetInternalTypeName() const override;
    CString GetDisplayTypeName() const override;
    void Update() override;

private:
    double m_minimum = 0.0;
    double m_average = 0.0;
    double m_maximum = 0.0;
    double m_stdDeviation = 0.0;
    double m_pixelCount = 0.0;
    double m_relativeArea = 0.0; // 0..1
};

} // namespace tessaro
