// The accelerator table sends the right command for each key, including the keys whose
// commands have no menu item, and keeps the numeric keypad apart from the main keyboard.
#include "app/AcceleratorTable.h"
#include "app/CommandBarDefinitions.h"
#include "app/CommandIds.h"
#include "app/MainMenuBuilder.h"

#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/Exceptions.h"

#include "common/QtPrinters.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tessaro {
namespace {

// The table under test is the one built into the program, so these tests pin its real keys and
// need changing along with it.
const AcceleratorTable& Table()
{
    return CommandBarDefinitions::Builtin().Accelerators();
}

TEST(AcceleratorTableTest, CommandsWithSeveralKeys)
{
    // List equality is sensitive to order, so this pins the sequence of the keys as well as the
    // keys themselves.
    EXPECT_EQ(Table().KeysFor(ID_EDIT_COPY), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_C),
                                                                  QKeySequence(Qt::CTRL | Qt::Key_Insert)}));
    EXPECT_EQ(Table().KeysFor(ID_EDIT_CUT), (QList<QKeySequence>{QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                                                                 QKeySequence(Qt::CTRL | Qt::Key_X)}));
    EXPECT_EQ(
        Table().KeysFor(ID_EDIT_PASTE),
        (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}));
    // A command without a key yields an empty list, not an error.
    EXPECT_TRUE(Table().KeysFor(ID_VIEW_FUSION).isEmpty());
}

TEST(AcceleratorTableTest, KeypadKeysAreKeypadOnly)
{
    EXPECT_EQ(Table().CommandFor(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)), ID_VIEW_ZOOM_IN);
    EXPECT_EQ(Table().CommandFor(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)), ID_VIEW_ZOOM_OUT);
    // CommandFor answers 0 for a key that sends nothing, so 0 cannot serve as a command id in the
    // table.
    EXPECT_EQ(Table().CommandFor(QKeySequence(Qt::Key_Plus)), 0u);
    EXPECT_EQ(Table().CommandFor(QKeySequence(Qt::Key_Minus)), 0u);
}

TEST(AcceleratorTableTest, HasEveryRowOnce)
{
    EXPECT_EQ(Table().Rows().size(), 30u);
    EXPECT_EQ(Table().CommandIds().size(), 27u); // copy, cut and paste have two rows each
    EXPECT_EQ(Table().CommandIds().front(), ID_EDIT_COPY);
}

TEST(AcceleratorTableTest, RefusesKeysThatSendTwoCommands)
{
    const QKeySequence keys(Qt::CTRL | Qt::Key_C);
    // The same key may be listed twice for one command, but not for two different ones, as it
    // would be undecided which to send. An empty key sequence is refused too.
    EXPECT_THROW(AcceleratorTable({{keys, 1}, {keys, 2}}), CFormatException);
    EXPECT_NO_THROW(AcceleratorTable({{keys, 1}, {keys, 1}}));
    EXPECT_THROW(AcceleratorTable({{QKeySequence(), 1}}), CFormatException);
}

// A main window holding the built menu and accelerators; records the commands the keys fire.
class AcceleratorWindowTest : public ::testing::Test
{
protected:
    // Actions() is read only after the menu and the accelerators are both built, so that the
    // recording also covers commands that have a key but no menu item. The window is the context
    // object of each connection, which ends with it.
    void SetUp() override
    {
        m_window = std::make_unique<QMainWindow>();
        m_builder = std::make_unique<MainMenuBuilder>(
            CommandBarDefinitions::Builtin(), [](const QString& text) { return text; }, *m_window);
        m_builder->BuildMenuBar(*m_window->menuBar());
        m_builder->InstallAccelerators();
        for (QAction* action : m_builder->Actions()) {
            QObject::connect(action, &QAction::triggered, m_window.get(),
                             [this, action] { m_fired.push_back(CommandDispatcher::GetCommandId(action)); });
        }
        m_window->setCentralWidget(new QWidget(m_window.get()));
        m_window->resize(400, 300);
        m_window->show();
        m_window->activateWindow();
        // Qt fires window shortcuts only in the active window, so a key pressed before the
        // activation has arrived would be lost. If it never arrives, the failed assertion keeps
        // the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Returns just the commands of this one key press, since the record is cleared first. It is a
    // list so that a key that fires nothing, or fires twice, shows up.
    std::vector<CommandId> Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        m_fired.clear();
        QTest::keyClick(m_window->centralWidget(), key, modifiers);
        return m_fired;
    }

    // The builder was given a reference to the window and has to go first; members are destroyed
    // in reverse order, so keep it declared after the window.
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<MainMenuBuilder> m_builder;
    std::vector<CommandId> m_fired;
};

TEST_F(AcceleratorWindowTest, KeysFireTheirCommands)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        CommandId expected;
    };
    // Several rows differ only in their modifiers, such as Ctrl+E and Ctrl+Shift+E or Delete and
    // Shift+Delete, which shows that no key falls through to its neighbour.
    const Case cases[] = {
        {Qt::Key_E, Qt::ControlModifier, ID_TEMPERATURE_COMPENSATE},
        {Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, ID_FILE_EXPLORE},
        {Qt::Key_C, Qt::ControlModifier, ID_EDIT_COPY},
        {Qt::Key_Insert, Qt::ControlModifier, ID_EDIT_COPY},
        {Qt::Key_Insert, Qt::ShiftModifier, ID_EDIT_PASTE},
        {Qt::Key_Delete, Qt::ShiftModifier, ID_EDIT_CUT},
        {Qt::Key_Delete, Qt::NoModifier, ID_DELETE_SELECTION},
        {Qt::Key_F6, Qt::NoModifier, ID_NEXT_PANE},
        {Qt::Key_F6, Qt::ShiftModifier, ID_PREV_PANE},
        {Qt::Key_Plus, Qt::KeypadModifier, ID_VIEW_ZOOM_IN},
        {Qt::Key_Minus, Qt::KeypadModifier, ID_VIEW_ZOOM_OUT},
        {Qt::Key_PageDown, Qt::NoModifier, ID_SEQUENCE_NEXT},
        {Qt::Key_Left, Qt::ControlModifier, ID_VIEW_ROTATE_LEFT},
        {Qt::Key_L, Qt::ControlModifier | Qt::AltModifier, ID_WINDOW_LOCK},
        {Qt::Key_A, Qt::ControlModifier, ID_EDIT_SELECT_ALL},
        {Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, ID_RESERVED_33645},
    };
    for (const Case& c : cases) {
        // Exactly one command is expected. If two actions on the window shared a key, Qt would
        // treat it as ambiguous and trigger neither, so the list would be empty.
        EXPECT_EQ(Press(c.key, c.modifiers), std::vector<CommandId>{c.expected})
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

TEST_F(AcceleratorWindowTest, MainKeyboardPlusAndMinusDoNotZoom)
{
    // The same keys with the keypad modifier do zoom; a press without it must reach no action at
    // all.
    EXPECT_TRUE(Press(Qt::Key_Plus, Qt::NoModifier).empty());
    EXPECT_TRUE(Press(Qt::Key_Minus, Qt::NoModifier).empty());
}

TEST_F(AcceleratorWindowTest, AcceleratorOnlyCommandsHaveActionsOnTheWindow)
{
    for (CommandId id : {ID_NEXT_PANE, ID_PREV_PANE, ID_EDIT_SELECT_ALL, ID_RESERVED_33645}) {
        QAction* action = m_builder->FindAction(id);
        ASSERT_NE(action, nullptr) << id;
        // In Qt a shortcut works only once its action has been added to a widget. These commands
        // have no menu to do that, so they must sit on the window itself.
        EXPECT_TRUE(m_window->actions().contains(action)) << id;
    }
}

} // namespace
} // namespace tessaro
