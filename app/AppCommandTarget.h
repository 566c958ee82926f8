#pragma once
// AppCommandTarget: the application-wide command target the main frame holds and asks last in its
// command routing. It carries the commands that need no document or window of their own, and is the
// fallback that answers as disabled the commands whose real handlers sit earlier in the routing
// (document, image frame, main frame) or that this program does not offer: an empty handler and an
// update that disables the command.
#include "platform/framework/CommandTarget.h"

#include <span>

class QWidget;

namespace tessaro {

class AppCommandTarget : public CommandTarget
{
public:
    // `mainWindow` owns the windows the commands open; it must outlive the target.
    explicit AppCommandTarget(QWidget& mainWindow);
    ~AppCommandTarget() override;

    // The commands answered as disabled here.
    static std::span<const CommandId> GetDisabledFallbacks();

    // Help, About: the about window with the product's name and version, owned by the main window.
    void OnAppAbout();

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;

private:
    void OnDisabledCommand(CommandId id);
    void OnUpdateDisabled(CmdUI* ui);

    QWidget& m_mainWindow;
};

} // namespace tessaro
