#pragma once
// CCommandLineInfo: the framework's command-line record and parser. Start-up parses the program's
// arguments into it and reads the shell command, the splash flag and the file name.
//
// Switches start with "-" or "--" ("-Register", "--Register"); a lone "--" ends the switches, so
// that later arguments are file names even when they start with "-". A "/" does not introduce a
// switch on this platform: "/home/user/a.irimg" is a file name. The shell switches "p", "pt" and
// "dde" are case-sensitive; the server switches ("Register", "Unregister", "Embedding",
// "Automation" and their per-user forms) are not. Unknown switches are ignored.
#include "platform/framework/CString.h"

#include <QStringList>

namespace tessaro {

class CCommandLineInfo
{
public:
    enum ShellCommand : int
    {
        FileNew = 0,
        FileOpen = 1,
        FilePrint = 2,
        FilePrintTo = 3,
        FileDDE = 4,
        AppRegister = 5,
        AppUnregister = 6,
        FileNothing = 7,
    };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One argument: a switch (its text without the leading dashes) or a plain parameter.
    // isLast is true for the last argument of the line, which settles the shell command and splash.
    virtual void ParseParam(const char* param, bool isSwitch, bool isLast);

    // The open or print request as the text a second start hands to the running instance:
    // [open("<file>")], [print("<file>")] or [printto("<file>","<printer>","<driver>","<port>")].
    // Empty for the other shell commands.
    CString GetShellCommandText() const;

    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    bool m_bRegisterPerUser = false;
    // False after a switch that says no user is at the controls (dde, Embedding, Automation).
    bool m_bUserCtrl = true;
    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* param);
    void ParseParamNotFlag(const char* param);
    void ParseLast(bool isLast);
};

// Parses the arguments (without the program name) into the record, one ParseParam per argument.
void ParseCommandLine(CCommandLineInfo& info, const QStringList& arguments);

} // namespace tessaro
