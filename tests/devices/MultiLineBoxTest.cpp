// The multi-line text boxes of the program's windows and dialogs (the comments pane, the label,
// drawing-box and temperature-offset dialogs, the text entry, the condition and Python editors and
// the automation setup pages) are all NoAccelEdit. A middle click on each, made editable, inserts
// nothing while nothing on the display holds a selection, and inserts the selection when there is
// one. Only a display with a selection (X) takes the clicks: the test runs once more under a
// virtual X server (CMakeLists.txt); on the offscreen platform it checks the boxes' class.
#include "analysis/AnaLabelObj.h"
#include "analysis/DrawBoxObj.h"
#include "automation/ActionRoutinePython.h"
#include "automation/ImageStreamerSetupDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/PythonActionDialog.h"
#include "automation/UnattendedTrendRecorderSetupDialog.h"
#include "devices/PythonAutomationSetupDialog.h"
#include "devices/PythonController.h"
#include "filters/AnaFilterTempOffset.h"
#include "objectdialogs/CDialogBoxObj.h"
#include "objectdialogs/FilterTempOffsetDialog.h"
#include "objectdialogs/LabelObjectDialog.h"
#include "panes/CommentsWindow.h"
#include "platform/bridges/ActionConditionPythonDialog.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/ostrel/CDialogEnter.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionCombinationDialog.h"
#include "tests/analysis/AnaObjectTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tessaro {
namespace {

struct Window
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// The multi-line boxes of the window, whichever class they are.
std::vector<QAbstractScrollArea*> Boxes(QWidget& window)
{
    std::vector<QAbstractScrollArea*> boxes;
    for (QPlainTextEdit* box : window.findChildren<QPlainTextEdit*>())
        boxes.push_back(box);
    for (QTextEdit* box : window.findChildren<QTextEdit*>())
        boxes.push_back(box);
    return boxes;
}

// Middle-clicks the box, brought forward (its page shown), enabled and editable, and answers what
// it then holds.
QString MiddleClicked(QWidget& window, QPlainTextEdit& box)
{
    for (QWidget* widget = &box; widget && widget != &window; widget = widget->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget()))
            stack->setCurrentWidget(widget);
        widget->setVisible(true);
        widget->setEnabled(true);
    }
    window.setEnabled(true);
    box.setReadOnly(false);
    box.setPlainText(QStringLiteral("kept"));
    QApplication::processEvents();
    QTest::mouseClick(box.viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(2, 2));
    return box.toPlainText();
}

CRefcountPtr<SettingsProfile> Section()
{
    return CRefcountPtr<SettingsProfile>(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n")));
}

class MultiLineBoxTest : public ::testing::Test
{
protected:
    void TearDown() override { QGuiApplication::clipboard()->clear(QClipboard::Selection); }

    test::TestObjectOwner m_owner;
    AnaLabelObj m_label{&m_owner, QPointF(12, 12), QPointF(20, -10)};
    DrawBoxObj m_box{&m_owner, DrawBoxObj::KindText, QRect(3, 4, 30, 20)};
    CRefcountPtr<ActionConditionCombination> m_combination{new ActionConditionCombination()};
    ProcessControlMode m_mode{ProcessControlMode::Environment()};
    ProcessControlSetupDialog m_setup{m_mode,
                                      CRefcountPtr<ProcessControlSession>(new ProcessControlSession())};
    PythonController m_python; // stops before the mode goes

    std::vector<Window> Windows()
    {
        return {
            {"comments", [] { return std::make_unique<CommentsWindow>(); }},
            {"label", [this] { return std::make_unique<LabelObjectDialog>(m_label, nullptr); }},
            {"drawing box", [this] { return std::make_unique<CDialogBoxObj>(m_box, nullptr); }},
            {"temperature offset",
             [] {
                 return std::make_unique<FilterTempOffsetDialog>(TempOffsetParams(), true, false, nullptr);
             }},
            {"text entry",
             [] {
                 return std::make_unique<CDialogEnter>(nullptr, CString("Note"), CString("a\nb"), false,
                                                       true);
             }},
            {"combination condition",
             [this] {
                 return std::make_unique<ActionConditionCombinationDialog>(*m_combination, true, nullptr);
             }},
            {"python condition",
             [] {
                 return std::make_unique<ActionConditionPythonDialog>(CString("result = True"), true,
                                                                      nullptr);
             }},
            {"python action",
             [] {
                 return std::make_unique<PythonActionDialog>(
                     PythonActionScript, CString("x = 1"), [](const CString&) {}, nullptr);
             }},
            {"stream addresses",
             [] {
                 ImageStreamerSetupDialog::Environment environment;
                 environment.sharedSection = Section();
                 environment.ownSection = environment.sharedSection;
                 return std::make_unique<ImageStreamerSetupDialog>(nullptr, environment);
             }},
            {"trend recorder",
             [this] { return std::make_unique<UnattendedTrendRecorderSetupDialog>(m_setup, Section()); }},
            {"python automation",
             [this] {
                 return std::make_unique<PythonAutomationSetupDialog>(nullptr, m_python, m_mode, Section());
             }},
        };
    }
};

TEST_F(MultiLineBoxTest, EveryMultiLineBoxIsANoAccelEdit)
{
    int boxes = 0;
    for (const Window& each : Windows()) {
        const std::unique_ptr<QWidget> window = each.make();
        const std::vector<QAbstractScrollArea*> found = Boxes(*window);
        EXPECT_FALSE(found.empty()) << each.name;
        for (QAbstractScrollArea* box : found) {
            EXPECT_NE(dynamic_cast<NoAccelEdit*>(box), nullptr)
                << each.name << ": " << box->objectName().toStdString();
            ++boxes;
        }
    }
    // The comments pane, label, drawing box, offset script, text entry, operands, two Python
    // editors, and on the setup pages the stream addresses, the trend list and two Python scripts.
    EXPECT_GE(boxes, 12);
}

TEST_F(MultiLineBoxTest, AMiddleClickPastesOnlyASelectionThatExists)
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "this display has no selection";
    for (const bool selection : {false, true}) {
        if (selection)
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted"), QClipboard::Selection);
        else
            QGuiApplication::clipboard()->clear(QClipboard::Selection);
        for (const Window& each : Windows()) {
            const std::unique_ptr<QWidget> window = each.make();
            window->setParent(nullptr); // a setup page is made inside its dialog
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << each.name;
            for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
                EXPECT_EQ(MiddleClicked(*window, *box),
                          selection ? QStringLiteral("pastedkept") : QStringLiteral("kept"))
                    << each.name << ": " << box->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace tessaro
