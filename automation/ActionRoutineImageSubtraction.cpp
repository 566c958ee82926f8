/*
 * Turns a triggering live frame into the image that later frames are subtracted by. The routine
 * only holds the panel number; each firing makes an ExeObject with a copy of it. The ExeObject
 * stores its frame in the session's SubtractionOverrideFitter while frames are processed, then
 * gives the current document a subtraction filter when it runs. The fitter is shared by the
 * session's executions and also listens to the frame source itself, so frames keep receiving the
 * stored images long after the execution that supplied them has finished.
 */
#include "automation/ActionRoutineImageSubtraction.h"

#include "app/SharedHelpers.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ImageRecomposerLayout.h"
#include "automation/ImageSubtractionActionDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "corrections/DocumentFilterCommands.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/RunLater.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyProcessingMark.h"

#include <cstring>

namespace tessaro {

// ---- Routine ----------------------------------------------------------------------------------------

CString ActionRoutineImageSubtraction::GetTypeDisplayName() const
{
    return TranslateText("TA002213", "Image Subtraction");
}

CString SubtractionPanelDisplayName(int panel)
{
    return panel == -1 ? TranslateText("TA002217", "Whole image") : FormatPanelName(CString(), panel);
}

CString ActionRoutineImageSubtraction::GetDescription() const
{
    return TranslateText("TA002216", "Subtract current frame:") + CString(" ") +
           SubtractionPanelDisplayName(GetPanel());
}

QWidget* ActionRoutineImageSubtraction::CreateOptionsDialog(QWidget* parent, const ActionConstIO& /*io*/)
{
    return new ImageSubtractionActionDialog(CRefcountPtr<ActionRoutineImageSubtraction>(this), parent);
}

bool ActionRoutineImageSubtraction::CreateExecutionObject(ProcessControlSession* session,
                                                          CRefcountPtr<ActionRoutineExe>& execution) const
{
    // The panel is copied here, so a change on the options page affects the next firing and not an
    // execution already made.
    execution = CRefcountPtr<ActionRoutineExe>(new ExeObject(session, GetPanel()));
    return true;
}

void ActionRoutineImageSubtraction::SaveImpl(IOStream& out) const
{
    CalvetroActionRoutine::SaveImpl(out);
    out.WriteInt(CString("image_panel"), GetPanel());
}

void ActionRoutineImageSubtraction::BeforeLoadImpl(IIStream& in)
{
    CalvetroActionRoutine::BeforeLoadImpl(in);
    // Stored data without an "image_panel" key never reaches SetPanel in LoadImpl, so without this
    // reset a reused routine would keep its previous panel.
    SetPanel(-1);
}

bool ActionRoutineImageSubtraction::LoadImpl(IIStream& in, const CString& key)
{
    // The base class is offered each key first; false at the end tells the caller that neither
    // class knows the key.
    if (CalvetroActionRoutine::LoadImpl(in, key))
        return true;
    if (key != "image_panel")
        return false;
    const int panel = in.ReadInt();
    // Checked before SetPanel, so a rejected number never becomes the panel: -1 and 63 are
    // accepted, -2 and 64 throw.
    if (panel < -1 || panel > MaxPanel)
        throw CCustomException::Formatted("the image panel %d is not in -1..%d", panel, MaxPanel);
    SetPanel(panel);
    return true;
}

// ---- Execution --------------------------------------------------------------------------------------

ActionRoutineImageSubtraction::ExeObject::ExeObject(ProcessControlSession* session, int panel)
    : m_session(session), m_panel(panel)
{}

void ActionRoutineImageSubtraction::ExeObject::OnProcessFramePass(int /*pass*/, RealtimeSupply* source,
                                                                  CThermo* frame)
{
    if (!frame || !m_session)
        return;
    // The frame object's address tells the frames apart: an execution lives through one frame.
    const auto address = reinterpret_cast<std::uintptr_t>(frame);
    // The address is widened to 64 bits before the shift because shifting a 32-bit value by 32 is
    // undefined. For example, 0x212345678 gives {0x12345678, 0x2}. The initial {0, 0} matches no
    // frame, as null has already been turned away.
    std::uint32_t stamp[2] = {std::uint32_t(address), std::uint32_t(std::uint64_t(address) >> 32)};
    if (std::memcmp(stamp, m_stamp, sizeof(stamp)) == 0)
        return;
    // Stamped before the work, so a later pass of the same frame does not repeat it even if
    // something below throws.
    std::memcpy(m_stamp, stamp, sizeof(stamp));

    if (m_session->GetProbedDocCopy()) {
        // The monitor reads the copy on this thread: it is replaced on the user-interface thread.
        CRefcountPtr<ProcessControlSession> session = m_session;
        // The closure holds its own counted pointer and not this execution, so the session stays
        // alive until the posted call has run.
        if (RunLater* later = RunLater::Instance(true))
            later->Post([session] {
                ProcessControlMode::Instance().GetConditionMonitor().EnsureProbedSubtractionFilter(*session);
            });
    }
    const std::shared_ptr<SubtractionOverrideFitter> fitter =
        SubtractionOverrideFitter::Of(*m_session, source);
    // The image is stored first so that the triggering frame already carries it. The explicit
    // FitInto is needed because a fitter made just above may have missed this frame's pass 0.
    fitter->GetOverride().Set(m_panel, *frame);
    fitter->FitInto(*frame);
}

void ActionRoutineImageSubtraction::ExeObject::Run(RealtimeSupply* /*source*/, ThermoDoc* /*document*/,
                                                   CThermo* /*frame*/)
{
    // The filter goes to the document that is current when this runs, not to the one passed in;
    // with no current document nothing happens.
    if (ThermoDoc* current = GetThermoDocInstance())
        DocumentFilterCommands(*current).AddSubtractionFilter();
}

// ---- Fitter -----------------------------------------------------------------------------------------

SubtractionOverrideFitter::SubtractionOverrideFitter(RealtimeSupply* source) : m_source(source)
{
    // Without a source the fitter still works for executions that call FitInto, but frames between
    // firings get no override.
    if (source)
        source->AddSink(*this);
}

SubtractionOverrideFitter::~SubtractionOverrideFitter()
{
    // The QPointer reads null once the source is destroyed, so a fitter that outlives its source
    // does not touch it.
    if (RealtimeSupply* source = m_source.data())
        source->RemoveSink(*this);
}

// Firings for different panels meet in this one object, which is how their images add up. The
// source counts only when the fitter is made; later calls get the existing one, still listening to
// its first source. Lookup and storing are separate steps, so calls must not run in parallel.
std::shared_ptr<SubtractionOverrideFitter> SubtractionOverrideFitter::Of(ProcessControlSession& session,
                                                                         RealtimeSupply* source)
{
    CUserDataContainer& data = session.GetUserData2();
    auto fitter = std::dynamic_pointer_cast<SubtractionOverrideFitter>(data.GetData(CString(UserDataName)));
    if (!fitter) {
        fitter = std::make_shared<SubtractionOverrideFitter>(source);
        data.SetData(CString(UserDataName), fitter);
    }
    return fitter;
}

void SubtractionOverrideFitter::FitInto(CThermo& frame) const
{
    // Leaving early avoids creating extra data on frames that have nothing to carry.
    if (m_override.IsEmpty())
        return;
    // The whole set is assigned, not merged, so fitting the same frame twice simply leaves the
    // newest state.
    if (NorvalyAutomationExtra* extra = GetOrCreateAutomationExtra(&frame))
        extra->subtrahendOverride = m_override;
}

void SubtractionOverrideFitter::OnProcessFrame(RealtimeSupply* /*supply*/, ProcessFrameArgs* args)
{
    // Every frame, shown-only ones too: the live document's subtraction filter draws each frame it
    // shows, and a frame without the override would show the raw image between differences.
    if (args && args->pass == 0 && args->frame)
        FitInto(*args->frame);
}

// ---- Factory ----------------------------------------------------------------------------------------

void ActionRoutineImageSubtractionFactory::GetTypeIds(std::vector<CString>& ids) const
{
    ids.push_back(CString(ActionRoutineImageSubtraction::TypeId));
}

CString ActionRoutineImageSubtractionFactory::GetTypeDisplayName(const CString& typeId) const
{
    return typeId == ActionRoutineImageSubtraction::TypeId ? TranslateText("TA002213", "Image Subtraction")
                                                           : CString();
}

bool ActionRoutineImageSubtractionFactory::CreateRoutine(const CString& typeId,
                                                         CRefcountPtr<ActionRoutine>& routine) const
{
    // A foreign id leaves the caller's pointer untouched.
    if (typeId != ActionRoutineImageSubtraction::TypeId)
        return false;
    routine = CRefcountPtr<ActionRoutine>(new ActionRoutineImageSubtraction());
    return true;
}

} // namespace tessaro
