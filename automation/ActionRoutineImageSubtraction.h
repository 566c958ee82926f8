#pragma once
// ActionRoutineImageSubtraction: the image subtraction action. When its condition fires it makes
// the triggering live frame (or one panel of a composed multi-camera frame) the subtrahend of the
// live image: from then on every processing frame carries that image as its subtrahend override
// (NorvalyAutomationExtra), which the live document's subtraction filter subtracts in place of its
// own reference, so the display shows the change since the trigger. A later firing replaces the
// whole-image subtrahend or that of its panel; automation stop ends the overrides.
//
// One parameter, the panel (-1: the whole image), stored as "image_panel" (-1 .. MaxPanel). The
// options page writes it on the user-interface thread while executions copy it on the frame
// worker, hence an atomic.
//
// SubtractionOverrideFitter keeps a session's subtrahends (session user data "subtraction") and
// puts them into every later processing frame at pass 0.
#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "automation/CalvetroActionRoutine.h"
#include "platform/dravune/IUserData.h"
#include "platform/zentaro/ActionRoutineFactory.h"

#include <QPointer>

#include <atomic>
#include <cstdint>

namespace tessaro {

class ProcessControlSession;

class ActionRoutineImageSubtraction final : public CalvetroActionRoutine
{
public:
    static constexpr const char* TypeId = "image_subtraction";
    static constexpr int MaxPanel = 63;

    class ExeObject;

    CString GetTypeId() const override { return TypeId; }
    CString GetTypeDisplayName() const override;
    CString GetDescription() const override;
    QWidget* CreateOptionsDialog(QWidget* parent, const ActionConstIO& io) override;
    bool ValidateOptions(QWidget*) override { return true; }

    int GetPanel() const { return m_panel.load(); }
    void SetPanel(int panel) { m_panel.store(panel); }

protected:
    bool CreateExecutionObject(ProcessControlSession* session,
                               CRefcountPtr<ActionRoutineExe>& execution) const override;
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    std::atomic<int> m_panel{-1};
};

// "Whole image" for -1, else FormatPanelName of the panel without a name.
CString SubtractionPanelDisplayName(int panel);

class ActionRoutineImageSubtraction::ExeObject final : public CalvetroActionRoutineExe
{
public:
    ExeObject(ProcessControlSession* session, int panel);

    // Ready to run when its frame is delivered (mode 1).
    bool IsReady(int mode) const override { return mode == 1; }
    // Once per frame (the first pass it sees): stores the subtrahend and puts the session's
    // subtrahends into the frame.
    void OnProcessFramePass(int pass, RealtimeSupply* source, CThermo* frame) override;
    // Gives the current document a subtraction filter when it has none.
    void Run(RealtimeSupply* source, ThermoDoc* document, CThermo* frame) override;

private:
    CRefcountPtr<ProcessControlSession> m_session;
    int m_panel;
    std::uint32_t m_stamp[2] = {0, 0}; // of the last frame worked on
};

class SubtractionOverrideFitter final : public IUserData, public RealtimeSupplyEventSink
{
public:
    static constexpr const char* UserDataName = "subtraction";

    // Listens to the source (null: none) until destroyed.
    explicit SubtractionOverrideFitter(RealtimeSupply* source);
    ~SubtractionOverrideFitter() override;
    SubtractionOverrideFitter(const SubtractionOverrideFitter&) = delete;
    SubtractionOverrideFitter& operator=(const SubtractionOverrideFitter&) = delete;

    // The session's fitter, made (for the source) when it has none. Frame worker.
    static std::shared_ptr<SubtractionOverrideFitter> Of(ProcessControlSession& session,
                                                         RealtimeSupply* source);

    // Frame worker only.
    SubtrahendOverride& GetOverride() { return m_override; }
    // Copies the subtrahends into the frame's extra data when there are any.
    void FitInto(CThermo& frame) const;
    // Pass 0 of every processing frame: FitInto.
    void OnProcessFrame(RealtimeSupply* supply, ProcessFrameArgs* args) override;

private:
    QPointer<RealtimeSupply> m_source; // not owned; cleared when the source goes
    SubtrahendOverride m_override;
};

class ActionRoutineImageSubtractionFactory final : public ActionRoutineFactory
{
public:
    void GetTypeIds(std::vector<CString>& ids) const override;
    CString GetTypeDisplayName(const CString& typeId) const override;
    bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const override;
};

} // namespace tessaro
