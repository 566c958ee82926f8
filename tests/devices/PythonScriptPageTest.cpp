// The "Python Script" page of the automation setup dialog: it shows the stored scripts in
// fixed-pitch editors where Tab inserts four blanks, follows its edits with the modified flag,
// saves both scripts, and starts the Python controller with its scripts unless the dialog's start
// step already did.
#include "devices/PythonAutomationSetupDialog.h"

#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "devices/PythonController.h"
#include "platform/bridges/PythonCodeEdit.h"
#include "platform/zentaro/Python.h"
#include "tests/devices/PythonConfigReader.h"

#include <QFontDatabase>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Drives the setup page through its editors, Save and Start, and checks what reaches the settings
// section or the interpreter. The fixture stores two scripts in a section, and each test then
// opens a page on that section with the fixture's mode and controller. The fake interpreter
// appends each script it is asked to run to the fixture's vector, so that vector shows both which
// scripts ran and in what order.
class ScriptRecordingPython final : public Python
{
public:
    explicit ScriptRecordingPython(std::vector<QByteArray>& scripts) : m_scripts(scripts) {}
    bool RunAsync(const QByteArray& script) override
    {
        m_scripts.push_back(script);
        return true;
    }
    bool WaitAsyncOperationsOver(int) override { return true; }

private:
    std::vector<QByteArray>& m_scripts;
};

class PythonScriptPageTest : public ::testing::Test
{
protected:
    // The section is filled here, before a test calls Page(), so a new page finds both scripts
    // stored.
    void SetUp() override
    {
        ProcessControlMode::Environment env;
        env.tickMs = [] { return std::int64_t(0); };
        env.pumpMessages = [](int) {};
        env.createPython = [this] { return CRefcountPtr<Python>(new ScriptRecordingPython(m_scripts)); };
        m_mode = std::make_unique<ProcessControlMode>(env);
        PythonAutomationConfig stored;
        stored.startScript = "import sys\nsys.path.append('/opt/plant')";
        stored.exitScript = "print('bye')";
        stored.Write(*m_section);
    }

    // A test keeps the page in a local variable, so the page is destroyed before the controller,
    // mode and section it was given.
    std::unique_ptr<PythonAutomationSetupDialog> Page()
    {
        return std::make_unique<PythonAutomationSetupDialog>(nullptr, m_controller, *m_mode, m_section);
    }

    // Declared first and so destroyed last: the interpreter holds a reference to this vector and
    // may still record while the controller or the mode is going.
    std::vector<QByteArray> m_scripts;
    std::unique_ptr<ProcessControlMode> m_mode;
    CRefcountPtr<SettingsProfile> m_section = test::EmptyPythonSection();
    PythonController m_controller; // stops before the mode goes
};

TEST_F(PythonScriptPageTest, ShowsTheStoredScriptsInFixedPitchEditors)
{
    const auto page = Page();
    EXPECT_EQ(page->GetTitle(true), CString("Python Script"));
    EXPECT_EQ(page->GetStartScriptEdit()->toPlainText(),
              QStringLiteral("import sys\nsys.path.append('/opt/plant')"));
    EXPECT_EQ(page->GetExitScriptEdit()->toPlainText(), QStringLiteral("print('bye')"));
    // Filling the editors from the stored scripts must not count as an edit.
    EXPECT_FALSE(page->IsModified());
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const char* name : {"824", "825"}) {
        const auto* edit = page->findChild<PythonCodeEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->font().family(), fixed.family()) << name;
    }
    const auto* hint = page->findChild<QLabel*>(QStringLiteral("265"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(
        hint->text().startsWith(QStringLiteral("Startup script is executed when automation mode starts")));
}

TEST_F(PythonScriptPageTest, TabInsertsFourBlanksAndEditsAreSaved)
{
    const auto page = Page();
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        bool inserts;
    };
    for (const Case c :
         {Case{Qt::NoModifier, true}, Case{Qt::ShiftModifier, false}, Case{Qt::AltModifier, false}}) {
        for (PythonCodeEdit* edit : {page->GetStartScriptEdit(), page->GetExitScriptEdit()}) {
            // The text is reset for each case, so blanks from the case before cannot satisfy the
            // check. With the cursor at the start, a plain Tab turns "x" into "    x".
            edit->setPlainText(QStringLiteral("x"));
            edit->moveCursor(QTextCursor::Start);
            QTest::keyClick(edit, Qt::Key_Tab, c.modifiers);
            // With Shift or Alt the editor's own handling applies: no blanks.
            EXPECT_EQ(edit->toPlainText().startsWith(QStringLiteral("    x")), c.inserts)
                << edit->objectName().toStdString() << " " << int(c.modifiers);
        }
    }
    EXPECT_TRUE(page->IsModified());
    // The accented letter checks that text outside ASCII survives the way from the editor into the
    // section and back.
    page->GetStartScriptEdit()->setPlainText(QStringLiteral("print('caf\u00e9')"));
    // The section still holds "print('bye')", so the emptied script has to replace a stored one
    // rather than be left out.
    page->GetExitScriptEdit()->setPlainText(QString());
    ASSERT_TRUE(page->Save());
    EXPECT_FALSE(page->IsModified());
    PythonAutomationConfig saved;
    saved.Read(*m_section);
    EXPECT_EQ(saved.startScript, CString("print('caf\u00e9')"));
    EXPECT_EQ(saved.exitScript, CString());
    // Both keys are written, the empty one too, start script first.
    const std::string stored = m_section->GetString(PythonAutomationConfig::ConfigKey).str();
    // If exit_script were missing, find would give npos, the largest value, and this comparison
    // would still pass; the next check rules that out.
    EXPECT_LT(stored.find("start_script"), stored.find("exit_script"));
    EXPECT_NE(stored.find("exit_script"), std::string::npos);
}

TEST_F(PythonScriptPageTest, StartRunsTheControllerWithThePageScriptsOnce)
{
    const auto page = Page();
    // This text is never saved, so its run below proves that Start takes the scripts from the
    // editors and not from the section.
    page->GetStartScriptEdit()->setPlainText(QStringLiteral("started = True"));
    CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    page->Start(*session);
    ASSERT_TRUE(m_controller.IsRunning());
    // Start of a running controller throws, so the page has to notice the running one and leave it
    // alone.
    page->Start(*session); // the dialog's own step came first: left as it runs
    m_controller.RunStartScript();
    m_controller.Stop();
    // RunStartScript gives the first entry and Stop the second, the stored exit script that the
    // page left unedited.
    EXPECT_EQ(m_scripts, (std::vector<QByteArray>{"started = True", "print('bye')"}));
}

} // namespace
} // namespace tessaro
