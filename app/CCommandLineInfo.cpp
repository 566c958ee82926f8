/*
 * Turns the program's arguments into the fields of one CCommandLineInfo record. ParseCommandLine
 * walks the list, decides for each argument whether it is a switch, strips the dashes and calls
 * the virtual ParseParam, which passes the text to the switch or the plain branch and then to
 * ParseLast. The branches share the record, so order counts: what a plain parameter fills depends
 * on the shell command set by the switches before it. GetShellCommandText reads the record and
 * belongs after the parse.
 */
#include "app/CCommandLineInfo.h"

#include "app/ShellCommandText.h"

#include <cstring>

namespace tessaro {

namespace {

bool EqualsNoCase(const char* a, const char* b)
{
    return CString(a).CompareNoCase(b) == 0;
}

} // namespace

void CCommandLineInfo::ParseParam(const char* param, bool isSwitch, bool isLast)
{
    if (isSwitch)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    ParseLast(isLast);
}

void CCommandLineInfo::ParseParamFlag(const char* param)
{
    // The shell's own verbs are matched exactly; the server switches in any case.
    if (std::strcmp(param, "pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (std::strcmp(param, "p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (EqualsNoCase(param, "Register") || EqualsNoCase(param, "Regserver")) {
        m_nShellCommand = AppRegister;
    } else if (EqualsNoCase(param, "RegisterPerUser") || EqualsNoCase(param, "RegserverPerUser")) {
        m_nShellCommand = AppRegister;
        m_bRegisterPerUser = true;
    } else if (EqualsNoCase(param, "Unregister") || EqualsNoCase(param, "Unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (EqualsNoCase(param, "UnregisterPerUser") || EqualsNoCase(param, "UnregserverPerUser")) {
        m_nShellCommand = AppUnregister;
        m_bRegisterPerUser = true;
    } else if (std::strcmp(param, "dde") == 0) {
        m_bUserCtrl = false;
        m_nShellCommand = FileDDE;
    } else if (EqualsNoCase(param, "Embedding")) {
        m_bUserCtrl = false;
        m_bRunEmbedded = true;
        m_bShowSplash = false;
    } else if (EqualsNoCase(param, "Automation")) {
        m_bUserCtrl = false;
        m_bRunAutomated = true;
        m_bShowSplash = false;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const char* param)
{
    // Slots fill in order, and those after the file name only once "pt" was seen: "-pt a.bmp P D
    // Q" gives file a.bmp, printer P, driver D, port Q. Without it, "a.bmp b.bmp" keeps a.bmp and
    // drops the second name.
    if (m_strFileName.IsEmpty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = param;
}

void CCommandLineInfo::ParseLast(bool isLast)
{
    if (!isLast)
        return;
    // FileNew is the starting value, so a command chosen by a switch stays: "-p a.bmp" remains
    // FilePrint.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    // Overwrites whatever the flag held before; only the embedded and automated starts turn the
    // splash off.
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

CString CCommandLineInfo::GetShellCommandText() const
{
    switch (m_nShellCommand) {
    case FileOpen:
        return BuildShellCommandText("open", {m_strFileName});
    case FilePrint:
        return BuildShellCommandText("print", {m_strFileName});
    case FilePrintTo:
        return BuildShellCommandText("printto",
                                     {m_strFileName, m_strPrinterName, m_strDriverName, m_strPortName});
    default:
        return CString();
    }
}

void ParseCommandLine(CCommandLineInfo& info, const QStringList& arguments)
{
    bool switchesEnded = false;
    // An empty list makes no ParseParam call, so the record keeps its defaults.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const std::string argument = arguments[i].toStdString();
        const bool isLast = i + 1 == arguments.size();
        if (!switchesEnded && argument == "--") {
            switchesEnded = true;
            if (isLast)
                info.ParseParam("", false, true); // settles the shell command; an empty name is no file
            continue;
        }
        if (!switchesEnded && !argument.empty() && argument[0] == '-') {
            // "-Register" and "--Register" both pass "Register"; a lone "-" passes an empty
            // switch, which matches nothing.
            const std::size_t dashes = argument.size() > 1 && argument[1] == '-' ? 2 : 1;
            info.ParseParam(argument.c_str() + dashes, true, isLast);
        } else {
            info.ParseParam(argument.c_str(), false, isLast);
        }
    }
}

} // namespace tessaro
