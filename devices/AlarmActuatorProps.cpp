/*
 * Carries one output's settings into editable properties and back. The constructor fills the
 * properties from the output, the conditions, the document and the device; ApplyTo reads the
 * selections and writes them to an output. In between, OnPropEvent lets the name follow the
 * condition. The stored object kind and index, kept from the constructor on, let an alarm object
 * link survive when the open document cannot offer that object.
 */
#include "devices/AlarmActuatorProps.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnalysisObjects.h"
#include "app/SharedHelpers.h"
#include "devices/AlarmActuator.h"
#include "document/ThermoDoc.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <algorithm>

namespace tessaro {

namespace {

std::shared_ptr<CPropBoolImpl> MakeBool(const char* captionKey, const char* caption,
                                        const char* descriptionKey, const char* description)
{
    return std::make_shared<CPropBoolImpl>(TranslateText(captionKey, caption),
                                           TranslateText(descriptionKey, description));
}

std::shared_ptr<CPropStringListImpl> MakeList(const char* captionKey, const char* caption,
                                              const char* descriptionKey, const char* description)
{
    return std::make_shared<CPropStringListImpl>(TranslateText(captionKey, caption),
                                                 TranslateText(descriptionKey, description));
}

} // namespace

AlarmActuatorProps::AlarmActuatorProps(ThermoDoc* document, const ActionConditionSet* conditions,
                                       DAQDevicePool* device, const UsedOutputs& used,
                                       const AlarmActuator& actuator)
    : m_document(document),
      m_condition(MakeList("RU036", "Condition", "TA001820", "Condition used to drive output port signal.")),
      m_name(std::make_shared<ActuatorNameProp>(TranslateText("V0005", "Name"),
                                                TranslateText("TA001836", "Identification name."))),
      m_invert(MakeBool("TA001823", "Invert output", "TA001824",
                        "Invert output so it is 0 when condition is met and 1 otherwise.")),
      m_default(MakeBool("TA001821", "Default output", "TA001822",
                         "Output value when condition state is undefined.")),
      m_prolong(std::make_shared<CPropDoubleImpl>(
          TranslateText("TA001825", "Prolong alarm"),
          TranslateText("TA001826",
                        "Time in seconds to prolong alarm signal so it does not turn off too quickly."))),
      m_object(MakeList("TA001827", "Alarm object", "TA001828",
                        "Analysis object to mark in red when condition is met.")),
      m_type(MakeList(
          "TA001829", "Signal type", "TA001830",
          "Alarm, Signal or Invisible. Signals are same as alarms but not displayed as something abnormal.")),
      m_ignoreUpdate(MakeBool("TA002202", "Ignore general update condition", "TA002203",
                              "The general update alarms condition will be ignored for this alarm/signal."))
{
    m_name->SetValue(actuator.GetName().IsEmpty() ? actuator.GetCondition() : actuator.GetName());
    FillConditionList(*m_condition, actuator.GetCondition(), conditions, false);
    FillConditionList(*GetUpdateConditionProp(), actuator.GetUpdateCondition(), conditions, true);
    FillImagePanels(actuator.GetPanelIndex(), document);
    FillOutputPorts(DAQDevicePool::PortDigital, actuator.GetOutputPort(), device, used);
    // Both must be set before FillAlarmObjects, which looks for this pair among the document's
    // objects and decides from it whether a separate stored entry is needed.
    m_storedKind = actuator.GetAlarmObjectKind();
    m_storedIndex = actuator.GetAlarmObjectIndex();
    FillAlarmObjects(actuator.GetAlarmObjectName(), document);
    FillTypes(actuator.GetActuatorType());
    m_default->SetValue(actuator.GetValueWhenConditionUndefined());
    // Invert is the negation of the alarm value: an output that drives 1 on alarm shows Invert
    // off. ApplyTo negates it again, so an unchanged output keeps its value.
    m_invert->SetValue(!actuator.GetAlarmValue());
    m_prolong->SetUnitText(TranslateText("TA000780", "s"));
    m_prolong->SetPrecision(3, 10);
    m_prolong->SetLimits(0, AlarmActuator::MaxProlongSeconds);
    m_prolong->SetValue(actuator.GetProlongAlarmSeconds());
    m_ignoreUpdate->SetValue(actuator.GetIgnoreUpdateCondition());
    // Set to the condition even when the output has a name of its own. With condition "Hot", a
    // name that is empty or "Hot" follows the next choice, while "Door" differs from it and stays.
    m_automaticName = actuator.GetCondition();

    SetVisible({m_type, m_name, m_condition, GetOutputPortProp(), m_default, m_invert, GetPanelProp(),
                GetUpdateConditionProp(), m_prolong, m_object, m_ignoreUpdate});
    // Listening starts after the filling, so selecting the stored condition above cannot reach
    // OnPropEvent and count as a choice by the user.
    m_condition->GetEventSource().AddSink(*this);
}

AlarmActuatorProps::~AlarmActuatorProps()
{
    // The property is held by shared pointer and can outlive this object, so it must not keep a
    // sink that is gone.
    m_condition->GetEventSource().RemoveSink(*this);
}

void AlarmActuatorProps::FillTypes(int type)
{
    // The order of the items is the numbering of the types: the type is used directly as the
    // selection, and ApplyTo stores the selection as the type. Reordering or inserting items would
    // change the meaning of stored types.
    m_type->SetItems(GetAlarmActuatorTypeDisplayName(AlarmStateActuator::TypeAlarm) + ";" +
                     GetAlarmActuatorTypeDisplayName(AlarmStateActuator::TypeSignal) + ";" +
                     GetAlarmActuatorTypeDisplayName(AlarmStateActuator::TypeInvisible));
    m_type->SetSelection(type);
}

// Builds the object list and selects the output's object. It sets m_storedEntry when entry 1
// stands for a stored object instead of one from the list, which GetSelectedAlarmObject needs to
// tell the two apart.
void AlarmActuatorProps::FillAlarmObjects(const CString& storedName, const ThermoDoc* document)
{
    if (!document) {
        m_object->SetItems(std::vector<CString>{storedName});
        m_object->SetSelection(0);
        m_object->SetReadOnly(true);
        return;
    }
    // A local vector of pointers is sorted, so the document keeps its own order.
    std::vector<AnaObject*> objects = m_document->GetAnalysisObjects().GetObjects();
    std::stable_sort(objects.begin(), objects.end(), [](const AnaObject* a, const AnaObject* b) {
        return a->GetKind() != b->GetKind() ? a->GetKind() < b->GetKind() : a->GetIndex() < b->GetIndex();
    });
    std::vector<CString> items{CString()};
    int selection = -1;
    for (const AnaObject* object : objects) {
        if (!object->HasLabelValues())
            continue;
        // The size before the push is the index this caption is about to get: with just the empty
        // entry present, the first object offered becomes entry 1. The first match wins.
        if (selection < 0 && object->GetKind() == m_storedKind && object->GetIndex() == m_storedIndex)
            selection = int(items.size());
        items.push_back(GetAnaObjectCaption(object, false));
    }
    // Kind 0 means no linked object, so nothing is added for it. An object that is in the document
    // but has no label values was skipped above and also gets the stored entry. For example, {"",
    // "A", "B"} becomes {"", stored name, "A", "B"} with entry 1 selected.
    if (selection < 0 && m_storedKind != 0) {
        items.insert(items.begin() + 1, storedName);
        selection = 1;
        m_storedEntry = true;
    }
    m_object->SetItems(std::move(items));
    // Without a link the empty entry is selected.
    m_object->SetSelection(selection < 0 ? 0 : selection);
}

// Resolves the selection in three ways: the stored entry gives the stored pair, a document caption
// is looked up by its text, and without a document the stored pair is returned. The lookup goes by
// caption because the list keeps no pointers to the objects.
void AlarmActuatorProps::GetSelectedAlarmObject(CString& name, int& kind, int& index) const
{
    name = m_object->GetText();
    kind = 0;
    index = 0;
    // Tested before the caption lookup, since an object of the open document could have the same
    // caption as the stored one and would take over the link.
    if (m_storedEntry && m_object->GetSelection() == 1) {
        // The object of another image: the link stays while its entry stays selected, so OK on an
        // unchanged output keeps it.
        kind = m_storedKind;
        index = m_storedIndex;
    } else if (m_document) {
        // Any object of that caption counts, offered or not.
        for (const AnaObject* object : m_document->GetAnalysisObjects().GetObjects()) {
            // The test for an empty name keeps the empty entry from matching an object whose
            // caption is empty.
            if (!name.IsEmpty() && GetAnaObjectCaption(object, false) == name) {
                kind = object->GetKind();
                index = object->GetIndex();
                break;
            }
        }
    } else {
        kind = m_storedKind;
        index = m_storedIndex;
    }
    // Keeps the three results consistent: a name is never returned without an object, whether the
    // empty entry was chosen or no caption matched.
    if (kind == 0)
        name.Empty();
}

void AlarmActuatorProps::OnPropEvent(IProp& source, const CPropEventData& event)
{
    if (&source != m_condition.get() || event.kind != CPropEventData::ValueChanged)
        return;
    CString current = m_name->GetValue();
    current.Trim();
    // The comparison is with the name last given automatically, not with the new condition. After
    // "Hot" gave way to "Cold", a name still reading "Cold" follows again, and clearing the name
    // makes it follow once more.
    if (current.IsEmpty() || current == m_automaticName) {
        m_automaticName = m_condition->GetText();
        m_name->SetValue(m_automaticName);
    }
}

// Condition and name are checked before the first setter runs. The message is emptied first, so a
// failure without a text of its own returns an empty one.
bool AlarmActuatorProps::ApplyTo(AlarmActuator& actuator, int& index, CString& message) const
{
    message.Empty();
    const CString condition = GetSelectedConditionName(*m_condition);
    if (condition.IsEmpty()) {
        index = FindVisible(m_condition.get());
        return false;
    }
    CString name = m_name->GetValue();
    name.Trim();
    if (!CheckFunctionNameSyntax(name, message)) {
        index = FindVisible(m_name.get());
        return false;
    }
    actuator.SetCondition(condition);
    actuator.SetName(name);
    actuator.SetUpdateCondition(GetSelectedConditionName(*GetUpdateConditionProp()));
    int panel = -1;
    if (!GetSelectedPanelIndex(panel)) {
        index = FindVisible(GetPanelProp().get());
        return false;
    }
    actuator.SetPanelIndex(panel);
    actuator.SetAlarmValue(!m_invert->GetValue());
    actuator.SetValueWhenConditionUndefined(m_default->GetValue());
    actuator.SetProlongAlarmSeconds(m_prolong->GetValue());
    actuator.SetOutputPort(GetSelectedOutputPort());
    // A negative selection is stored as type 0, the first item of the list.
    actuator.SetActuatorType(std::max(0, m_type->GetSelection()));
    CString objectName;
    int kind = 0;
    int objectIndex = 0;
    GetSelectedAlarmObject(objectName, kind, objectIndex);
    actuator.SetAlarmObject(kind, objectIndex, objectName);
    actuator.SetIgnoreUpdateCondition(m_ignoreUpdate->GetValue());
    return true;
}

} // namespace tessaro
