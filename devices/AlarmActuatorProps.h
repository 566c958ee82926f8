#pragma once
// AlarmActuatorProps: the properties of one alarm or signal output in its property dialog, in this
// visible order: signal type, name, condition, output port, default output, invert output, image
// panel, personal update condition, prolong alarm (0 to 86400 s), alarm object and "Ignore general
// update condition".
//
// - The name follows the chosen condition until the user types a name of their own: the name
//   shows the condition when the output has none, and a condition change renames it while the
//   name (trimmed) is empty or still the name the condition gave.
// - Alarm objects: an empty entry, then the long captions of the document's objects that show
//   label values, sorted by kind and index; the output's object is selected. An object the
//   document does not have (another image is open) is offered, selected, as the entry after the
//   empty one under its stored name, and applying keeps that link while its entry stays selected.
//   Without a document the stored name is the only entry, read-only, and applying keeps the
//   stored object. Another caption resolves to the document's first object of that caption, with
//   or without label values.
// - ApplyTo checks the input: an empty condition, a bad name (with its message) or a vanished
//   image panel names the property to focus.
//
// User-interface thread only.
#include "devices/ActuatorProps.h"

#include <memory>

namespace tessaro {

class ActionConditionSet;
class AlarmActuator;
class DAQDevicePool;
class ThermoDoc;

class AlarmActuatorProps final : public ActuatorProps, public IPropEventSink
{
public:
    // `document` (null: no image) gives the objects and the composition; `device` (null: none)
    // the ports.
    AlarmActuatorProps(ThermoDoc* document, const ActionConditionSet* conditions, DAQDevicePool* device,
                       const UsedOutputs& used, const AlarmActuator& actuator);
    ~AlarmActuatorProps() override;

    // Fills the output from the input; false with the visible index of the property to focus and
    // a message (possibly empty).
    bool ApplyTo(AlarmActuator& actuator, int& index, CString& message) const;

    // The selected object's caption and {kind, index} (see above); kind 0 empties the name.
    void GetSelectedAlarmObject(CString& name, int& kind, int& index) const;

    CPropStringListImpl& GetConditionProp() const { return *m_condition; }
    ActuatorNameProp& GetNameProp() const { return *m_name; }
    CPropBoolImpl& GetInvertProp() const { return *m_invert; }
    CPropBoolImpl& GetDefaultOutputProp() const { return *m_default; }
    CPropDoubleImpl& GetProlongProp() const { return *m_prolong; }
    CPropStringListImpl& GetAlarmObjectProp() const { return *m_object; }
    CPropStringListImpl& GetTypeProp() const { return *m_type; }
    CPropBoolImpl& GetIgnoreUpdateConditionProp() const { return *m_ignoreUpdate; }

    void OnPropEvent(IProp& source, const CPropEventData& event) override;

private:
    void FillTypes(int type);
    void FillAlarmObjects(const CString& storedName, const ThermoDoc* document);

    ThermoDoc* m_document;
    CString m_automaticName;
    int m_storedKind = 0;
    int m_storedIndex = 0;
    bool m_storedEntry = false; // the stored object is offered as entry 1 (not in the document)

    std::shared_ptr<CPropStringListImpl> m_condition;
    std::shared_ptr<ActuatorNameProp> m_name;
    std::shared_ptr<CPropBoolImpl> m_invert;
    std::shared_ptr<CPropBoolImpl> m_default;
    std::shared_ptr<CPropDoubleImpl> m_prolong;
    std::shared_ptr<CPropStringListImpl> m_object;
    std::shared_ptr<CPropStringListImpl> m_type;
    std::shared_ptr<CPropBoolImpl> m_ignoreUpdate;
};

} // namespace tessaro
