/*
 * Each command passes through up to three stages in DispatchCmdMsg: the process-wide registry
 * filled by AddImageCommand, then a static table of member handlers, then the base class. The
 * first stage that answers ends the search. Update handlers work out the enabled state, and
 * handlers that act fetch the document from the view afresh and repeat the checks they depend on,
 * because a command can arrive without a preceding menu update. Having no document is a normal
 * case throughout. The only state of a target's own is the pair of remembered menu commands,
 * loaded on construction and stored on destruction.
 */
#include "document/ThermoCommandTarget.h"

#include "analysis/AnaCommandState.h"
#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/CApplicationMode.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/CommandBarDefinitions.h"
#include "app/CommandIds.h"
#include "app/MainMenuBuilder.h"
#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "document/SequenceAggregateCommand.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocFileOps.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoFusionLayerProvider.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"
#include "document/ZoomAnchor.h"
#include "platform/dravune/KeyedRegistry.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/CommandMap.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CDialogNorvalyVisualLayer.h"
#include "platform/norvaly/CThermo.h"
#include "platform/ostrel/CRolloutContainer.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace tessaro {

namespace {

// The constructor reads and the destructor writes under these names. Renaming one abandons the
// stored choice, and the next start falls back to kDefaultMenuCommand.
constexpr const char* kLastObjectMenuKey = "LastObjectMenuCommand";
constexpr const char* kLastImageMenuKey = "LastImageMenuCommand";

// True while the application shows live images with the live display running: frames are then
// chosen by the live source, not by the user.
bool IsRealtimeDisplayRunning()
{
    CalvetroApp* app = CalvetroApp::Get();
    if (!app)
        return false;
    const CApplicationMode& mode = app->GetApplicationMode();
    // Both conditions count: in Realtime mode with a flag of 0 the user can still step through
    // frames.
    return mode.GetMode() == CApplicationMode::Realtime && mode.GetFlag() != 0;
}

} // namespace

ThermoCommandTarget::ThermoCommandTarget(ThermoView& view) : m_view(view)
{
    const WinAppRegistry registry{CString()};
    m_lastObjectMenuCommand = registry.GetInt(kLastObjectMenuKey, kDefaultMenuCommand);
    m_lastImageMenuCommand = registry.GetInt(kLastImageMenuKey, kDefaultMenuCommand);
}

ThermoCommandTarget::~ThermoCommandTarget()
{
    WinAppRegistry registry{CString()};
    // Changes made through the setters or by OnFusion stay in memory until this point. If several
    // targets are alive, the one destroyed last decides what is stored.
    registry.SetInt(kLastObjectMenuKey, m_lastObjectMenuCommand);
    registry.SetInt(kLastImageMenuKey, m_lastImageMenuCommand);
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. DispatchCmdMsg binds both disabled handlers from it, so adding an id here is enough
// to disable a command. An id that is also registered through AddImageCommand is answered by that
// registration, because the registry is asked first.
const std::vector<CommandId>& ThermoCommandTarget::GetDisabledCommands()
{
    // Image commands whose dialogs, panes and services are not part of this program yet: they keep
    // their menu and toolbar entries, disabled.
    static const std::vector<CommandId> commands = [] {
        std::vector<CommandId> list{ID_FILE_SAVE_CHANGES,
                                    ID_OPEN_COLLECTION,
                                    ID_CHANGE_CALIBRATION,
                                    ID_HIDE_SHOW_OBJECTS,
                                    ID_HOT_COLD_SPOTS,
                                    ID_TOOL_HOTTEST_SPOT,
                                    ID_SAVE_EMISSIVITY_MAP,
                                    ID_EDIT_UNDO,
                                    ID_EDIT_REDO,
                                    ID_EDIT_COPY_WITH_DETAILS,
                                    ID_VIEW_3D,
                                    ID_VIEW_ROTATE_RIGHT,
                                    ID_VIEW_ROTATE_LEFT,
                                    ID_VIEW_FLIP_HORIZONTAL,
                                    ID_VIEW_FLIP_VERTICAL,
                                    ID_VIEW_ORIGINAL_ORIENTATION,
                                    ID_VIEW_AUTO_SCROLL,
                                    ID_SEQUENCE_EDIT,
                                    ID_SEQUENCE_EXPORT_NATIVE,
                                    ID_SEQUENCE_EXPORT_PNG,
                                    ID_SEQUENCE_EXPORT_JPEG,
                                    ID_SEQUENCE_EXPORT_AVI,
                                    ID_SEQUENCE_EXPORT_ASCII,
                                    ID_SEQUENCE_EXPORT_CSV,
                                    ID_SEQUENCE_EXPORT_BINARY,
                                    ID_SEQUENCE_EXPORT_MATLAB,
                                    ID_SEQUENCE_STATISTICS,
                                    ID_VIEW_PLAY_SOUND,
                                    ID_VIEW_RECORD_SOUND,
                                    ID_NOTATIONS_SET,
                                    ID_TEMPERATURE_COMPENSATE,
                                    ID_TEMPERATURE_OFFSET,
                                    ID_AVERAGING_1X1,
                                    ID_AVERAGING_3X3,
                                    ID_AVERAGING_5X5,
                                    ID_APPLY_ADAPTIVE_EMISSIVITY,
                                    ID_ALARM_RANGE,
                                    ID_REFERENCE_TEMPERATURE,
                                    ID_DEW_POINT,
                                    ID_TEMPERATURE_FILTERS,
                                    ID_IMAGE_SUBTRACTION,
                                    ID_PIXEL_VALUE_TEMPERATURE,
                                    ID_PIXEL_VALUE_OBJECT_SIGNAL,
                                    ID_PIXEL_VALUE_DIGITAL_COUNTS};
        // The ids above are grouped by subject, while the declaration promises ascending order.
        std::sort(list.begin(), list.end());
        return list;
    }();
    return commands;
}

// The three stages are joined by ||, so a later one is asked only when the earlier ones return
// false. The table holds member pointers rather than objects, which lets one static copy serve
// every target, with *this supplied at dispatch.
bool ThermoCommandTarget::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    static const auto map = [] {
        CommandMap<ThermoCommandTarget> built;
        // Range bindings rely on the numeric order of the ids. Any id lying between the two ends
        // reaches the same handler, and OnZoom treats one it does not name as standard zoom, just
        // as OnStepFrame treats anything but ID_SEQUENCE_NEXT as a step back. Keep unrelated ids
        // out of these ranges.
        built.OnRange(ID_VIEW_ZOOM_IN, ID_VIEW_STANDARD_ZOOM, &ThermoCommandTarget::OnZoom)
            .OnUpdateRange(ID_VIEW_ZOOM_IN, ID_VIEW_STANDARD_ZOOM, &ThermoCommandTarget::OnUpdateZoom)
            .OnRange(ID_SEQUENCE_NEXT, ID_SEQUENCE_PREVIOUS, &ThermoCommandTarget::OnStepFrame)
            .OnUpdateRange(ID_SEQUENCE_NEXT, ID_SEQUENCE_PREVIOUS, &ThermoCommandTarget::OnUpdateStepFrame)
            // Printing runs only when sent to the view directly; menus show it disabled.
            .OnUpdate(ID_FILE_PRINT, &ThermoCommandTarget::OnUpdateDisabled)
            .OnUpdate(ID_FILE_PRINT_PREVIEW, &ThermoCommandTarget::OnUpdateDisabled)
            .On(ID_VIEW_IMAGE_INFO, &ThermoCommandTarget::OnImageInformation)
            .OnUpdate(ID_VIEW_IMAGE_INFO, &ThermoCommandTarget::OnUpdateImageInformation)
            .On(ID_FILE_SAVE_IMAGE_AS, &ThermoCommandTarget::OnSaveImageAs)
            .OnUpdate(ID_FILE_SAVE_IMAGE_AS, &ThermoCommandTarget::OnUpdateSaving)
            .On(ID_SAVE_COLLECTION, &ThermoCommandTarget::OnSaveCollection)
            .OnUpdate(ID_SAVE_COLLECTION, &ThermoCommandTarget::OnUpdateSaving)
            .On(ID_VIEW_FUSION, &ThermoCommandTarget::OnFusion)
            .OnUpdate(ID_VIEW_FUSION, &ThermoCommandTarget::OnUpdateFusion)
            .OnRange(ID_OBJECT_COMMAND_FIRST, ID_OBJECT_COMMAND_LAST, &ThermoCommandTarget::OnObjectCommand)
            .OnUpdateRange(ID_OBJECT_COMMAND_FIRST, ID_OBJECT_COMMAND_LAST,
                           &ThermoCommandTarget::OnUpdateObjectCommand)
            .On(ID_SEQUENCE_AGGREGATE, &ThermoCommandTarget::OnSequenceAggregate)
            .OnUpdate(ID_SEQUENCE_AGGREGATE, &ThermoCommandTarget::OnUpdateSequenceAggregate);
        for (CommandId command : GetDisabledCommands()) {
            built.On(command, &ThermoCommandTarget::OnDisabled);
            built.OnUpdate(command, &ThermoCommandTarget::OnUpdateDisabled);
        }
        return built;
    }();
    return DispatchImageCommand(id, code, ui) || map.Dispatch(*this, id, code, ui) ||
           CommandTarget::DispatchCmdMsg(id, code, ui);
}

namespace {

KeyedRegistry<ThermoCommandTarget::ImageCommand, CommandId>& ImageCommands()
{
    // A function-local static is constructed on first use, so static initialisers in other source
    // files can register commands whatever order they run in.
    static KeyedRegistry<ThermoCommandTarget::ImageCommand, CommandId> registry("Image command");
    return registry;
}

} // namespace

bool ThermoCommandTarget::AddImageCommand(CommandId id, ImageCommand command)
{
    // An empty run handler is how DispatchImageCommand recognises an id that is not registered, so
    // such an entry could never be told apart from a missing one.
    if (!command.run) {
        qCritical("Image command %u has nothing to run; refused", id);
        return false;
    }
    return ImageCommands().Add(id, std::move(command));
}

std::vector<CommandId> ThermoCommandTarget::GetImageCommandIds()
{
    return ImageCommands().GetKeys();
}

bool ThermoCommandTarget::DispatchImageCommand(CommandId id, int code, CmdUI* ui)
{
    const ImageCommand command = ImageCommands().Find(id);
    if (!command.run)
        return false;
    ThermoDoc* document = m_view.GetThermoDoc();
    // The state is worked out for execution as well as for updates, so a disabled command does not
    // run from an accelerator either. A command with its own state handler may be enabled without
    // a document, and its run handler must then accept null.
    const bool enabled = command.enabled ? command.enabled(document) : document != nullptr;
    if (code == CN_UPDATE_COMMAND_UI) {
        if (ui)
            ui->Enable(enabled);
        return true;
    }
    if (code == CN_COMMAND && enabled)
        command.run(m_view, document);
    // A disabled command still counts as handled when executed, which keeps it from reaching the
    // table or the base class. Notification codes other than these two are passed on.
    return code == CN_COMMAND;
}

void ThermoCommandTarget::OnZoom(CommandId id)
{
    ThermoDoc* document = m_view.GetThermoDoc();
    if (!document)
        return;
    // Choosing an explicit zoom ends fit-to-window mode. The fit command is left out here because
    // it turns the mode on in the switch below.
    if (id != ID_VIEW_FIT_TO_WINDOW)
        m_view.SetFitToWindow(false);
    ZoomAnchor anchor(*document, m_view);
    // The anchor has to be captured before the zoom changes and restored afterwards. Every case
    // therefore leaves the switch with break, since a return would skip Restore and the modified
    // flag.
    anchor.Capture(-1, -1);
    ThermoDocZoom& zoom = anchor.GetZoom();
    switch (id) {
    case ID_VIEW_ZOOM_IN:
        zoom.ZoomIn();
        break;
    case ID_VIEW_ZOOM_OUT:
        zoom.ZoomOut();
        break;
    case ID_VIEW_FIT_TO_WINDOW:
        m_view.SetFitToWindow(true);
        break;
    default:
        zoom.SetStandardZoom(m_view.GetDpi());
        break;
    }
    anchor.Restore();
    // The zoom is part of the frame place stored with the analysis.
    document->SetModifiedFlag(true);
}

// Fit-to-window is a mode of the view, so it stays available and shows its check mark even without
// a document. The other entries need a zoom object, which may be null.
void ThermoCommandTarget::OnUpdateZoom(CmdUI* ui)
{
    ThermoDocZoom* zoom = m_view.GetZoom();
    switch (ui->GetID()) {
    case ID_VIEW_ZOOM_IN:
        ui->Enable(zoom && zoom->CanZoomIn());
        break;
    case ID_VIEW_ZOOM_OUT:
        ui->Enable(zoom && zoom->CanZoomOut());
        break;
    case ID_VIEW_FIT_TO_WINDOW:
        ui->Enable(true);
        ui->SetCheck(m_view.IsFitToWindow() ? 1 : 0);
        break;
    default:
        ui->Enable(zoom && zoom->HasZoom());
        break;
    }
}

void ThermoCommandTarget::OnStepFrame(CommandId id)
{
    ThermoDoc* document = m_view.GetThermoDoc();
    if (!document || IsRealtimeDisplayRunning())
        return;
    const int current = document->GetCurrentFrame();
    const int target = id == ID_SEQUENCE_NEXT ? current + 1 : current - 1;
    // With 5 frames, stepping forward from frame 4 gives 5 and is refused. While an image outside
    // the sequence is shown the current frame is -1: next then gives 0, the first frame, and
    // previous gives -2, which is refused.
    if (target < 0 || target >= document->GetImageSequence().GetCount())
        return;
    document->SelectFrame(target);
}

void ThermoCommandTarget::OnUpdateStepFrame(CmdUI* ui)
{
    ThermoDoc* document = m_view.GetThermoDoc();
    if (!document || IsRealtimeDisplayRunning()) {
        ui->Enable(false);
        return;
    }
    const int current = document->GetCurrentFrame();
    // This matches the limit in OnStepFrame: with 5 frames, next is enabled up to frame 3. With an
    // empty sequence and current frame -1, the test -1 < -1 disables it.
    if (ui->GetID() == ID_SEQUENCE_NEXT)
        ui->Enable(current < document->GetImageSequence().GetCount() - 1);
    else
        ui->Enable(current > 0);
}

void ThermoCommandTarget::OnSequenceAggregate()
{
    if (ThermoDoc* document = m_view.GetThermoDoc())
        SequenceAggregateCommand::Run(*document);
}

void ThermoCommandTarget::OnUpdateSequenceAggregate(CmdUI* ui)
{
    ThermoDoc* document = m_view.GetThermoDoc();
    ui->Enable(document && SequenceAggregateCommand::IsOffered(*document));
}

// The pane is found through the window hierarchy, so no document is needed and the update handler
// can always enable the command. If the view is not inside a CMainFrame, or the panel is no
// rollout container, the casts give null and nothing happens.
void ThermoCommandTarget::OnImageInformation()
{
    // The image information is the first pane of the main frame's tools panel.
    auto* frame = qobject_cast<CMainFrame*>(m_view.window());
    QWidget* panel =
        frame ? frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneToolsPanel) : nullptr;
    if (auto* rollout = qobject_cast<CRolloutContainer*>(panel))
        rollout->PopupPane(kImageInformationPane, true, true);
}

void ThermoCommandTarget::OnUpdateImageInformation(CmdUI* ui)
{
    ui->Enable(true);
}

bool ThermoCommandTarget::HasVisualPicture(const ThermoDoc* document)
{
    // The visual picture the fusion blends is the one taken with the shown thermogram.
    const CThermo* thermo = document ? document->GetThermo(false) : nullptr;
    // Passing false to GetThermo takes the picture's thermogram as it is, without asking for the
    // display version, which suits a test repeated on menu updates.
    return thermo && thermo->GetVisualImage() != nullptr;
}

void ThermoCommandTarget::OnFusion()
{
    ThermoDoc* document = m_view.GetThermoDoc();
    if (!document || !HasVisualPicture(document))
        return;
    // This is stored before the dialog opens, so fusion becomes the remembered entry even if the
    // user cancels.
    m_lastImageMenuCommand = ID_VIEW_FUSION;
    CNorvalyVisualLayerInfo before;
    // The old settings must be read before the dialog runs, because its provider works on this
    // same document. The result tells whether any settings had been set, and undo needs that as
    // well as the values.
    const bool wasSet = document->GetVisualLayerInfo(before);
    ThermoDocZoom* zoom = m_view.GetZoom();
    const int rotateFlip = zoom ? zoom->GetImageTransform().GetRotateFlip() : 0;
    CRefcountPtr<INorvalyVisualLayerProvider> provider(new ThermoFusionLayerProvider(*document));
    CDialogNorvalyVisualLayer dialog(provider, rotateFlip, &m_view);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return;
    document->GetUndoManager().AddVisualLayerChange(before, wasSet);
    document->SetModifiedFlag(true);
}

void ThermoCommandTarget::OnSaveImageAs()
{
    if (ThermoDoc* document = m_view.GetThermoDoc())
        ThermoDocFileOps(*document).SaveAs();
}

void ThermoCommandTarget::OnSaveCollection()
{
    if (ThermoDoc* document = m_view.GetThermoDoc())
        ThermoDocFileOps(*document).SaveCollectionAs();
}

void ThermoCommandTarget::OnUpdateSaving(CmdUI* ui)
{
    const ThermoDoc* document = m_view.GetThermoDoc();
    // A document counts as a placeholder when its current frame is -1, not only when its source
    // name starts with "*". Saving is therefore also disabled while a live image or a single file
    // is shown outside the sequence.
    ui->Enable(document && !document->IsPlaceholderImage());
}

void ThermoCommandTarget::OnUpdateFusion(CmdUI* ui)
{
    ui->Enable(HasVisualPicture(m_view.GetThermoDoc()));
}

// The document's collection owns the object. Handlers ask again for each command instead of
// keeping the pointer, which a removal would leave dangling.
AnaObject* ThermoCommandTarget::GetCurrentObject() const
{
    ThermoDoc* document = m_view.GetThermoDoc();
    return document ? document->GetAnalysisObjects().GetCurrentObject() : nullptr;
}

void ThermoCommandTarget::OnObjectCommand(CommandId id)
{
    AnaObject* object = GetCurrentObject();
    CString key;
    CString text;
    int state = 0;
    // Only a command the object offers, and not as disabled, runs.
    if (!object || !object->GetContextCommand(id, key, text, state) || AnaCommandStateDisabled(state))
        return;
    object->RunCommand(id);
}

void ThermoCommandTarget::OnUpdateObjectCommand(CmdUI* ui)
{
    AnaObject* object = GetCurrentObject();
    CString key;
    CString text;
    int state = 0;
    if (!object || !object->GetContextCommand(ui->GetID(), key, text, state)) {
        ui->Enable(false);
        return;
    }
    // The label comes from the current object, so the same command id can read differently from
    // one object to the next.
    ui->SetText(TranslateText(key.GetString(), text.GetString()));
    ui->Enable(!AnaCommandStateDisabled(state));
    // The state is a set of bits, so an entry can be checked and disabled at once.
    ui->SetCheck((state & AnaCommandChecked) != 0 ? 1 : 0);
}

// The body is empty because being bound is the whole effect: the command is answered here and goes
// no further.
void ThermoCommandTarget::OnDisabled() {}

void ThermoCommandTarget::OnUpdateDisabled(CmdUI* ui)
{
    ui->Enable(false);
}

void ThermoCommandTarget::FillContextMenu(QMenu& menu, QAction* after) const
{
    // Compensate temperature, temperature offset and image subtraction, with the main menu's texts.
    static constexpr CommandId kEntries[] = {ID_TEMPERATURE_COMPENSATE, ID_TEMPERATURE_OFFSET,
                                             ID_IMAGE_SUBTRACTION};
    const CommandBarDefinitions& definitions = CommandBarDefinitions::Builtin();
    const TextTranslator translate = MainMenuBuilder::ProgramTranslator();
    const QList<QAction*> actions = menu.actions();
    const qsizetype at = after ? actions.indexOf(after) : -1;
    // In a menu A, B, C with after = B, at is 1 and the new entries go before C. With after = C,
    // or an action not in this menu, before is null and insertAction appends.
    QAction* before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
    std::vector<QAction*> added;
    // The menu is the parent of the new actions and deletes them with itself.
    added.push_back(new QAction(&menu));
    added.back()->setSeparator(true);
    for (CommandId id : kEntries) {
        const MenuEntry* entry = definitions.FindMenuCommand(id);
        auto* action = new QAction(entry ? translate(entry->text) : QString::number(id), &menu);
        // The action carries only its command id. All three ids are in GetDisabledCommands, so
        // they appear disabled unless a registered image command answers them.
        CommandDispatcher::SetCommandId(action, id);
        added.push_back(action);
    }
    // Each action goes in before the same neighbour, which keeps the separator first and the
    // entries in the order of kEntries.
    for (QAction* action : added)
        menu.insertAction(before, action);
}

} // namespace tessaro
