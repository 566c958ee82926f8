/*
 * Each setter overwrites its optional, so when several handlers answer, the last call wins.
 */
#include "platform/framework/CmdUI.h"

namespace tessaro {

void CmdUI::Enable(bool on)
{
    m_enabled = on;
}

void CmdUI::SetCheck(int check)
{
    m_check = check;
}

void CmdUI::SetRadio(bool on)
{
    m_radio = on;
}

void CmdUI::SetText(const CString& text)
{
    m_text = text;
}

} // namespace tessaro
