#pragma once
// CmdUI: collects the state that update handlers give a command (enabled, check mark, radio mark,
// text) while the update query travels along the routing chain. The command dispatcher writes what
// was collected to the command's actions; what no handler set stays as it was.
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <optional>

namespace tessaro {

class CmdUI
{
public:
    explicit CmdUI(CommandId id) : m_nID(id) {}
    virtual ~CmdUI() = default;

    CommandId GetID() const { return m_nID; }

    virtual void Enable(bool on = true);
    // 0 unchecked, 1 checked, 2 indeterminate (shown as checked: actions have no third state).
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(bool on = true);
    virtual void SetText(const CString& text);
    // Called by an update handler that wants the query to go on to the next target.
    void ContinueRouting() { m_bContinueRouting = true; }

    // Whether some handler called Enable (the dispatcher disables commands nobody answered).
    bool IsEnableChanged() const { return m_enabled.has_value(); }
    const std::optional<bool>& GetEnabled() const { return m_enabled; }
    const std::optional<int>& GetCheck() const { return m_check; }
    const std::optional<bool>& GetRadio() const { return m_radio; }
    const std::optional<CString>& GetText() const { return m_text; }

    // Used by the handler tables around each update handler call.
    bool TakeContinueRouting()
    {
        const bool value = m_bContinueRouting;
        m_bContinueRouting = false;
        return value;
    }

private:
    CommandId m_nID;
    bool m_bContinueRouting = false;
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<bool> m_radio;
    std::optional<CString> m_text;
};

} // namespace tessaro
