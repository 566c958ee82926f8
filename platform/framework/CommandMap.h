#pragma once
// CommandMap<T>: a compact handler table for one class, the counterpart of a message map.
// Declare it as a function-local static inside T::DispatchCmdMsg and chain to the base class:
//
//   bool MyView::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
//   {
//       static const auto map = CommandMap<MyView>()
//                                   .On(ID_EDIT_COPY, &MyView::OnEditCopy)
//                                   .OnUpdate(ID_EDIT_COPY, &MyView::OnUpdateEditCopy)
//                                   .OnRange(ID_TOOL_FIRST, ID_TOOL_LAST, &MyView::OnTool);
//       return map.Dispatch(*this, id, code, ui) || View::DispatchCmdMsg(id, code, ui);
//   }
//
// Execution: the first command entry covering the id runs; an "Ex" handler may decline (false) and
// the search goes on. Update: the first update entry covering the id runs; when it calls
// CmdUI::ContinueRouting the table answers "not handled". Without an update entry, a command entry
// for the id answers the query as enabled, so a command is enabled exactly where it would run.
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandTarget.h"

#include <functional>
#include <utility>
#include <vector>

namespace tessaro {

template <class T>
class CommandMap
{
public:
    CommandMap& On(CommandId id, void (T::*handler)())
    {
        return AddCommand(id, id, [handler](T& self, CommandId) {
            (self.*handler)();
            return true;
        });
    }
    CommandMap& OnRange(CommandId first, CommandId last, void (T::*handler)(CommandId))
    {
        return AddCommand(first, last, [handler](T& self, CommandId id) {
            (self.*handler)(id);
            return true;
        });
    }
    // A handler that may decline: returning false lets the routing go on.
    CommandMap& OnEx(CommandId id, bool (T::*handler)(CommandId)) { return OnExRange(id, id, handler); }
    CommandMap& OnExRange(CommandId first, CommandId last, bool (T::*handler)(CommandId))
    {
        return AddCommand(first, last, [handler](T& self, CommandId id) { return (self.*handler)(id); });
    }
    CommandMap& OnUpdate(CommandId id, void (T::*handler)(CmdUI*)) { return OnUpdateRange(id, id, handler); }
    CommandMap& OnUpdateRange(CommandId first, CommandId last, void (T::*handler)(CmdUI*))
    {
        m_updates.push_back({first, last, [handler](T& self, CmdUI* ui) { (self.*handler)(ui); }});
        return *this;
    }

    bool Dispatch(T& self, CommandId id, int code, CmdUI* ui) const
    {
        if (code == CN_COMMAND) {
            for (const auto& entry : m_commands)
                if (entry.Covers(id) && entry.handler(self, id))
                    return true;
            return false;
        }
        if (code != CN_UPDATE_COMMAND_UI || !ui)
            return false;
        for (const auto& entry : m_updates) {
            if (!entry.Covers(id))
                continue;
            ui->TakeContinueRouting();
            entry.handler(self, ui);
            return !ui->TakeContinueRouting();
        }
        for (const auto& entry : m_commands) {
            if (entry.Covers(id)) {
                ui->Enable(true);
                return true;
            }
        }
        return false;
    }

private:
    template <class Handler>
    struct Entry
    {
        CommandId first;
        CommandId last;
        Handler handler;
        bool Covers(CommandId id) const { return id >= first && id <= last; }
    };
    using CommandHandler = std::function<bool(T&, CommandId)>;
    using UpdateHandler = std::function<void(T&, CmdUI*)>;

    CommandMap& AddCommand(CommandId first, CommandId last, CommandHandler handler)
    {
        m_commands.push_back({first, last, std::move(handler)});
        return *this;
    }

    std::vector<Entry<CommandHandler>> m_commands;
    std::vector<Entry<UpdateHandler>> m_updates;
};

} // namespace tessaro
