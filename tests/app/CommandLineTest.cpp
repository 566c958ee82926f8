// The program's command line: switch table, the install switch, file names, request texts.
#include "app/CCalvetroCommandLineInfo.h"
#include "app/ShellCommandText.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tessaro;

namespace {

// Parses argument lists into a CCalvetroCommandLineInfo and checks the resulting shell command,
// flags, file and printer names. One test body runs over a table of switches, while separate tests
// cover positional names and the end of the switches. The parsed object also yields a bracketed
// request text through GetShellCommandText, which is compared whole. The last two tests exercise
// that text format directly, building requests with BuildShellCommandText and reading them with
// ParseShellCommandText. Each parse starts from a fresh info object, so no parsed state passes
// between cases.
CCalvetroCommandLineInfo Parse(const QStringList& arguments)
{
    CCalvetroCommandLineInfo info;
    ParseCommandLine(info, arguments);
    return info;
}

// A row pairs an argument list with the shell command and all three flags expected after it, so a
// switch that changes an unrelated flag fails too.
struct SwitchCase
{
    // Becomes part of the generated test name, so GoogleTest needs it unique in the table and free
    // of blanks and punctuation.
    const char* name;
    QStringList arguments;
    CCommandLineInfo::ShellCommand command;
    bool install;
    bool splash;
    bool userCtrl;
};

class CommandLineSwitches : public ::testing::TestWithParam<SwitchCase>
{};

} // namespace

TEST_P(CommandLineSwitches, SetShellCommandInstallSplashAndUserControl)
{
    const SwitchCase& c = GetParam();
    const CCalvetroCommandLineInfo info = Parse(c.arguments);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.IsInstall(), c.install);
    EXPECT_EQ(info.m_bShowSplash, c.splash);
    EXPECT_EQ(info.m_bUserCtrl, c.userCtrl);
}

// Install follows the last switch: -Install then -Debug leaves it false, the reverse order leaves
// it true, and a file name after -Install does not clear it. It is independent of the shell
// command, so -Unregserver then -Install gives AppUnregister with install set. Case matters only
// for some switches: -REGSERVER registers, but -P is not print, so its a.irimg is simply opened.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineSwitches,
    ::testing::Values(
        SwitchCase{"Empty", {}, CCommandLineInfo::FileNew, false, true, true},
        SwitchCase{"InstallAnyCase", {"-iNsTaLl"}, CCommandLineInfo::FileNew, true, true, true},
        SwitchCase{"InstallDoubleDash", {"--INSTALL"}, CCommandLineInfo::FileNew, true, true, true},
        SwitchCase{
            "InstallThenOtherSwitch", {"-Install", "-Debug"}, CCommandLineInfo::FileNew, false, true, true},
        SwitchCase{
            "OtherSwitchThenInstall", {"-Debug", "-install"}, CCommandLineInfo::FileNew, true, true, true},
        SwitchCase{"InstallThenFileKeepsInstall",
                   {"-Install", "a.irimg"},
                   CCommandLineInfo::FileOpen,
                   true,
                   true,
                   true},
        SwitchCase{"UnknownSwitchIgnored", {"-frobnicate"}, CCommandLineInfo::FileNew, false, true, true},
        SwitchCase{"RegisterAnyCase", {"-REGSERVER"}, CCommandLineInfo::AppRegister, false, true, true},
        SwitchCase{"Unregister", {"-unregister"}, CCommandLineInfo::AppUnregister, false, true, true},
        SwitchCase{"UnregisterThenInstall",
                   {"-Unregserver", "-Install"},
                   CCommandLineInfo::AppUnregister,
                   true,
                   true,
                   true},
        SwitchCase{"Embedding", {"-Embedding"}, CCommandLineInfo::FileNew, false, false, false},
        SwitchCase{"Automation", {"-automation"}, CCommandLineInfo::FileNew, false, false, false},
        SwitchCase{"Dde", {"-dde"}, CCommandLineInfo::FileDDE, false, true, false},
        SwitchCase{"DdeIsCaseSensitive", {"-DDE"}, CCommandLineInfo::FileNew, false, true, true},
        SwitchCase{"Print", {"-p", "a.irimg"}, CCommandLineInfo::FilePrint, false, true, true},
        SwitchCase{"PrintIsCaseSensitive", {"-P", "a.irimg"}, CCommandLineInfo::FileOpen, false, true, true},
        SwitchCase{"LastShellSwitchWins",
                   {"-Register", "-Unregister"},
                   CCommandLineInfo::AppUnregister,
                   false,
                   true,
                   true}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, PlainFileNameOpensTheFileAndAbsolutePathsAreNotSwitches)
{
    const CCalvetroCommandLineInfo info = Parse({"/home/user/images/hot spot.irimg"});
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_strFileName, "/home/user/images/hot spot.irimg");
    EXPECT_FALSE(info.IsInstall());
}

TEST(CommandLine, OnlyTheFirstNameIsTheFileName)
{
    const CCalvetroCommandLineInfo info = Parse({"first.irimg", "second.irimg"});
    EXPECT_EQ(info.m_strFileName, "first.irimg");
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
}

TEST(CommandLine, DoubleDashEndsTheSwitches)
{
    // The bare -- is not taken as the file name itself, and the argument after it is a name in
    // spite of its dash.
    const CCalvetroCommandLineInfo info = Parse({"--", "-Install.irimg"});
    EXPECT_EQ(info.m_strFileName, "-Install.irimg");
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_FALSE(info.IsInstall());
}

TEST(CommandLine, PrintToTakesPrinterDriverAndPortAfterTheFile)
{
    // Names fill file, printer, driver and port in that order; the fifth, extra, has no slot and
    // does not reach the request text.
    const CCalvetroCommandLineInfo info = Parse({"-pt", "a.irimg", "Office", "drv", "lp0", "extra"});
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(info.m_strFileName, "a.irimg");
    EXPECT_EQ(info.m_strPrinterName, "Office");
    EXPECT_EQ(info.m_strDriverName, "drv");
    EXPECT_EQ(info.m_strPortName, "lp0");
    EXPECT_EQ(info.GetShellCommandText(), "[printto(\"a.irimg\",\"Office\",\"drv\",\"lp0\")]");
}

TEST(CommandLine, RequestTextsOfOpenAndPrint)
{
    EXPECT_EQ(Parse({"a b.irimg"}).GetShellCommandText(), "[open(\"a b.irimg\")]");
    EXPECT_EQ(Parse({"-p", "x.irimg"}).GetShellCommandText(), "[print(\"x.irimg\")]");
    EXPECT_EQ(Parse({}).GetShellCommandText(), "");
    EXPECT_EQ(Parse({"-Register"}).GetShellCommandText(), "");
}

TEST(ShellCommandText, FileNamesWithQuotesAndPunctuationSurviveTheRoundTrip)
{
    // The names hold characters the format itself uses; the second even contains a complete
    // request ending that would close the text early if it went in unescaped. The empty name must
    // still count as an argument.
    const std::vector<CString> names = {"/tmp/a\"b\".irimg", "/x/[open(\"y\")],z.irimg", "", "\"\""};
    for (const CString& name : names) {
        // The second argument shows where the first one ended: a misread quote would swallow it or
        // split off a third.
        const CString text = BuildShellCommandText("open", {name, "second"});
        CString command;
        std::vector<CString> arguments;
        ASSERT_TRUE(ParseShellCommandText(text, command, arguments)) << text.GetString();
        EXPECT_EQ(command, "open");
        ASSERT_EQ(arguments.size(), 2u);
        EXPECT_EQ(arguments[0], name);
        EXPECT_EQ(arguments[1], "second");
    }
}

TEST(ShellCommandText, MalformedRequestsAreRejected)
{
    const char* bad[] = {"",
                         "open(\"a\")",
                         "[open(\"a\")",
                         "[open(\"a)]",
                         "[(\"a\")]",
                         "[open(\"a\" \"b\")]",
                         "[open(a)]",
                         "[open(\"a\")] trailing",
                         "[open(\"a\",)]"};
    for (const char* text : bad) {
        // The outputs start non-empty so that the checks below prove a failed parse clears them
        // and does not merely leave them alone.
        CString command("stale");
        std::vector<CString> arguments{"stale"};
        EXPECT_FALSE(ParseShellCommandText(text, command, arguments)) << text;
        EXPECT_TRUE(command.IsEmpty());
        EXPECT_TRUE(arguments.empty());
    }
    CString command;
    std::vector<CString> arguments;
    EXPECT_TRUE(ParseShellCommandText(" [ print ( \"a\" , \"b\" ) ] ", command, arguments));
    EXPECT_EQ(command, "print");
    EXPECT_EQ(arguments.size(), 2u);
    // The list still holds the two entries of the print request, so finding it empty means that
    // parsing replaced the old content.
    EXPECT_TRUE(ParseShellCommandText("[new()]", command, arguments));
    EXPECT_TRUE(arguments.empty());
}
