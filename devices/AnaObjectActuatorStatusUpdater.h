#pragma once
// AnaObjectActuatorStatusUpdater: marks the analysis objects that alarm outputs are linked to.
// After every update of its AlarmActuatorStateUpdater it gives each object of the frame's document
// (else the current document) a status (AnaObject::SetActuatorStatus) built from the visible
// outputs linked to the object's kind and index, in list order:
// - an Alarm shows its condition and state text and marks the object in the alarm colours while
//   it raises the alarm on a frame where outputs were evaluated, or while only its prolong time
//   holds it on (replacing an earlier output's mark either way);
// - a Signal shows its condition when nothing showed one yet, and marks the object in the active
//   colours while it is on and nothing marked it yet;
// - the state text is the last linked output's.
// An object that no output refers to gets an empty status, which clears an earlier mark. The
// object's label paints itself in the mark colours (GetLabelAlarmColors).
//
// User-interface thread only. The updater outlives this object.
#include "devices/AlarmActuatorStateUpdater.h"

#include <functional>

namespace tessaro {

class AnaObjectActuatorStatusUpdater final : public AlarmActuatorStateUpdaterEventSink
{
public:
    // `currentDocument` gives the document used when the event names none (null: the program's
    // current thermal image document).
    explicit AnaObjectActuatorStatusUpdater(AlarmActuatorStateUpdater& updater,
                                            std::function<ThermoDoc*()> currentDocument = {});
    ~AnaObjectActuatorStatusUpdater() override;
    AnaObjectActuatorStatusUpdater(const AnaObjectActuatorStatusUpdater&) = delete;
    AnaObjectActuatorStatusUpdater& operator=(const AnaObjectActuatorStatusUpdater&) = delete;

    void OnAlarmStatesUpdated(AlarmActuatorStateUpdater& updater, const AlarmStatesEvent& event) override;

private:
    AlarmActuatorStateUpdater& m_updater;
    std::function<ThermoDoc*()> m_currentDocument;
    AlarmStateTexts m_texts;
};

} // namespace tessaro
