#pragma once
// FrameTagController: the frame tag, a short text the operator sets while an installation runs
// (the object or batch in front of the camera). While automation mode runs, every live frame that
// arrives at the live document's supply gets the tag as its message text, before the document and
// the recorders take the frame, so everything derived from it carries the tag. An empty tag stamps
// nothing: frames keep the text they came with.
//
// The tag is kept in the project section "FrameTag" under the key "FrameTag". It is read when the
// controller is made and again when the project's settings are reverted; loading another project
// does not read it (the tag in memory stays until it is entered again, which writes it into the
// section of the project loaded then).
//
// Owned by the process-control mode. User-interface thread only: frames arrive through the
// supply's notification on that thread, and the tag is entered there; no lock is taken.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "app/ProjectEventSink.h"
#include "automation/FrameTagControllerEventSink.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

namespace tessaro {

class ProcessControlMode;
class Project;
class SettingsProfile;

class FrameTagController final : public ThermoDocRealtimeSupplyEventSink, public ProjectEventSink
{
public:
    static constexpr const char* SectionName = "FrameTag";
    static constexpr const char* TagKey = "FrameTag";

    // Follows the program's project (Project::Instance) and the live document.
    explicit FrameTagController(ProcessControlMode& mode);
    // Follows the given project, which must outlive the controller.
    FrameTagController(ProcessControlMode& mode, Project& project);
    ~FrameTagController() override;
    FrameTagController(const FrameTagController&) = delete;
    FrameTagController& operator=(const FrameTagController&) = delete;

    const EventSourceT<FrameTagControllerEventSink>& GetEventSource() const { return m_events; }
    ProcessControlMode& GetMode() const { return m_mode; }

    // The tag as entered (empty: no tag).
    CString GetTag() const { return m_tag; }
    // Takes the text as it is (untrimmed), writes it into the project section and tells the
    // listeners.
    void SetTag(const CString& text);

    // The live supply's frame, before the document and the recorders see it.
    void OnFrameArrived(RealtimeSupply* supply, CThermoPtr* frame) override;
    void OnProjectSettingsReverted(Project& project) override;

private:
    void Load();

    EventSourceT<FrameTagControllerEventSink> m_events;
    ProcessControlMode& m_mode;
    Project& m_project;
    CString m_tag;
    CRefcountPtr<SettingsProfile> m_section; // follows the project when another one is loaded
    ThermoDocRealtimeSupply m_supply;
};

} // namespace tessaro
