#pragma once
// ThermoCommandTarget: the command handler of the image view, asked after the current mouse tool
// and before the view's own handlers and the document. It runs the zoom commands, steps to the
// next or previous frame, opens the fusion dialog (recording the change for undo), hands the object
// context commands (ID_OBJECT_COMMAND_FIRST to ID_OBJECT_COMMAND_LAST) to the document's current
// analysis object, which offers, checks or disables them and runs them, and answers the image
// commands that this program does not offer (yet) as present but disabled, so that they neither run from
// menus, toolbars or accelerators. It also keeps the default entries of the object and image context menus,
// stored in the registry profile as "LastObjectMenuCommand" and "LastImageMenuCommand".
#include "app/CommandIds.h"
#include "platform/framework/CommandTarget.h"

#include <functional>

class QAction;
class QMenu;
#include <vector>

namespace tessaro {

class AnaObject;
class ThermoDoc;
class ThermoView;

class ThermoCommandTarget : public CommandTarget
{
public:
    // The rollout pane of the tools panel that shows the image information.
    static constexpr int kImageInformationPane = 0;
    // Default entry of both context menus: compensate temperature.
    static constexpr int kDefaultMenuCommand = ID_TEMPERATURE_COMPENSATE;

    // Reads the two default context-menu commands from the profile.
    explicit ThermoCommandTarget(ThermoView& view);
    // Writes them back.
    ~ThermoCommandTarget() override;

    int GetLastObjectMenuCommand() const { return m_lastObjectMenuCommand; }
    int GetLastImageMenuCommand() const { return m_lastImageMenuCommand; }
    void SetLastObjectMenuCommand(int id) { m_lastObjectMenuCommand = id; }
    void SetLastImageMenuCommand(int id) { m_lastImageMenuCommand = id; }

    // The commands answered as disabled here, in ascending order.
    static const std::vector<CommandId>& GetDisabledCommands();
    // Whether the document's shown thermogram carries a visual picture to fuse with.
    static bool HasVisualPicture(const ThermoDoc* document);

    // An image command that a higher layer runs (its dialog or service lives there): the run
    // handler and the state handler, both for the view's document (null: none). Registered from a
    // static initialiser; a command registered twice, or one without a run handler, is refused.
    struct ImageCommand
    {
        std::function<void(ThermoView& view, ThermoDoc* document)> run;
        std::function<bool(ThermoDoc* document)> enabled; // empty: enabled with a document
    };
    static bool AddImageCommand(CommandId id, ImageCommand command);
    // The ids of the registered image commands, ascending.
    static std::vector<CommandId> GetImageCommandIds();

    // Inserts the image's filter and correction entries into a context menu after the action
    // (at the end when it is null).
    void FillContextMenu(QMenu& menu, QAction* after) const;

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;

private:
    void OnImageInformation();
    void OnUpdateImageInformation(CmdUI* ui);
    void OnFusion();
    void OnUpdateFusion(CmdUI* ui);
    void OnSaveImageAs();
    void OnSaveCollection();
    void OnUpdateSaving(CmdUI* ui);
    void OnZoom(CommandId id);
    void OnUpdateZoom(CmdUI* ui);
    void OnStepFrame(CommandId id);
    void OnUpdateStepFrame(CmdUI* ui);
    void OnSequenceAggregate();
    void OnUpdateSequenceAggregate(CmdUI* ui);
    // The object context commands go to the current object (none: disabled).
    void OnObjectCommand(CommandId id);
    void OnUpdateObjectCommand(CmdUI* ui);
    AnaObject* GetCurrentObject() const;
    void OnDisabled();
    void OnUpdateDisabled(CmdUI* ui);
    // Runs or answers a registered image command; false when `id` is none.
    bool DispatchImageCommand(CommandId id, int code, CmdUI* ui);

    ThermoView& m_view;
    int m_lastObjectMenuCommand = kDefaultMenuCommand;
    int m_lastImageMenuCommand = kDefaultMenuCommand;
};

} // namespace tessaro
