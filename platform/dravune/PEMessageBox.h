#pragma once
// The core library's error presentation: the process-wide silent mode and the message box.
//
// Silent mode: PESilent(1, 1) switches it on, PESilent(1, 0) off, PESilent(0, x) only asks.
// While it is on, error handlers that ask for it show no message box and long operations show
// no wait cursor (unattended work: automation snapshots, report picture export). The mode is
// one atomic flag, readable and settable from any thread.
//
// PEMessageBox shows a modal message box over the active window with the message-box type
// flags the callers pass (buttons in the low 4 bits, icon in 0xF0, default button in 0xF00)
// and returns the answer as the matching id. A splash screen or a window that deletes itself when
// closed is never the box's parent (the box stands alone then), and a box whose parent window is
// deleted while it is open answers as closed. User-interface thread only.
#include "platform/framework/CString.h"

namespace tessaro {

// Message-box type flags and answers, as the callers pass and compare them.
enum PEMessageBoxFlags : unsigned
{
    PE_MB_OK = 0x0,
    PE_MB_OKCANCEL = 0x1,
    PE_MB_ABORTRETRYIGNORE = 0x2,
    PE_MB_YESNOCANCEL = 0x3,
    PE_MB_YESNO = 0x4,
    PE_MB_RETRYCANCEL = 0x5,
    PE_MB_ICONERROR = 0x10,
    PE_MB_ICONQUESTION = 0x20,
    PE_MB_ICONWARNING = 0x30,
    PE_MB_ICONINFORMATION = 0x40,
    PE_MB_DEFBUTTON2 = 0x100,
    PE_MB_DEFBUTTON3 = 0x200,
};
enum PEMessageBoxAnswer : int
{
    PE_IDOK = 1,
    PE_IDCANCEL = 2,
    PE_IDABORT = 3,
    PE_IDRETRY = 4,
    PE_IDIGNORE = 5,
    PE_IDYES = 6,
    PE_IDNO = 7,
};

// set != 0: the mode becomes value != 0, and the previous state is returned.
// set == 0: the current state is returned (1 on, 0 off).
int PESilent(int set, int value);

// Silent mode for the lifetime of the scope (unattended work); the previous state comes back at
// its end, also when left by an exception.
class PESilentScope
{
public:
    PESilentScope() : m_previous(PESilent(1, 1)) {}
    ~PESilentScope() { PESilent(1, m_previous); }
    PESilentScope(const PESilentScope&) = delete;
    PESilentScope& operator=(const PESilentScope&) = delete;

private:
    int m_previous;
};

// Shows the box; the caption defaults to the application's display name. Returns the answer id.
int PEMessageBox(const CString& text, unsigned type = PE_MB_OK, const CString& caption = CString());

} // namespace tessaro
