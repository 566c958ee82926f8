// Command routing through an MDI frame: active view, its document, its template, the child frame,
// the main frame, the application; update states follow the same order; unanswered commands are
// disabled; the dispatcher writes only changed states and refuses disabled commands.
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/CommandMap.h"
#include "platform/framework/Document.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaro;

namespace {

// Points at the running fixture's log, because the layers are built by factories and get no log of
// their own. It is null outside SetUp and TearDown, so a layer must not run a command it handles
// then.
std::vector<std::string>* g_log = nullptr;

// Each layer handles: its own id, and the shared id 900 (the first in routing order must win);
// 901 is answered only by the application; 902 by nobody. Layer ids: view 1, document 2,
// template 3, child 4, main frame 5, application 6.
template <class Base>
class Layer : public Base
{
public:
    // The name and id are taken off first and the rest goes to the base constructor. That is how
    // the template layer receives its three factories while the frame layers pass nothing on.
    template <class... Args>
    explicit Layer(std::string name, CommandId own, Args&&... args)
        : Base(std::forward<Args>(args)...), m_name(std::move(name)), m_own(own)
    {}
    // Tests clear this on one layer at a time, so that 900 falls through to the next layer in the
    // order.
    bool handlesShared = true;

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override
    {
        if (id == m_own || (id == 900 && handlesShared)) {
            // Running a command leaves a log entry; a state query leaves the layer's name as the
            // text instead. Both phases can therefore be checked for who answered, and queries
            // never add to the log.
            if (code == CN_COMMAND)
                g_log->push_back(m_name + ":" + std::to_string(id));
            else if (ui)
                ui->SetText(CString(m_name));
            if (ui)
                ui->Enable(true);
            return true;
        }
        // An id that is not this layer's own goes to the base, which may pass it on. Returning
        // false here instead would cut off whatever routing the base does.
        return Base::DispatchCmdMsg(id, code, ui);
    }

private:
    std::string m_name;
    CommandId m_own;
};

class TestApp : public Layer<WinApp>
{
public:
    TestApp() : Layer<WinApp>("app", 6) {}

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override
    {
        // Claims 901 in both phases but leaves the CmdUI untouched. This gives the test an
        // answered command for which nobody called Enable.
        if (id == 901) {
            if (code == CN_COMMAND)
                g_log->push_back("app:901");
            return true;
        }
        return Layer<WinApp>::DispatchCmdMsg(id, code, ui);
    }
};

// The log is declared first, so it outlives the application and the frame that are destroyed after
// it in the list. The template and document pointers do not own anything: the template is handed
// to the application in SetUp.
struct RoutingFixture : ::testing::Test
{
    std::vector<std::string> log;
    TestApp app;
    Layer<MdiFrame> mainFrame{"main", 5};
    Layer<MultiDocTemplate>* docTemplate = nullptr;
    Document* document = nullptr;

    void SetUp() override
    {
        g_log = &log;
        auto owned = std::make_unique<Layer<MultiDocTemplate>>(
            "template", 3, [] { return std::make_unique<Layer<Document>>("document", 2); },
            [] { return std::make_unique<Layer<MdiChildFrameBase>>("child", 4); },
            [] { return std::make_unique<Layer<View>>("view", 1); });
        // The raw pointer is taken before the move below empties the unique_ptr.
        docTemplate = owned.get();
        // The frame is set before a document is opened, since the checks below expect the new
        // child to be this frame's active one.
        docTemplate->SetMdiFrame(&mainFrame);
        app.AddDocTemplate(std::move(owned));
        document = docTemplate->OpenDocumentFile(CString(), false);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(mainFrame.MDIGetActive(), nullptr);
    }
    void TearDown() override { g_log = nullptr; }

    Layer<View>* ActiveView()
    {
        // Needs an active child, as the result of MDIGetActive is used without a check. The cast
        // answers null if the view is of another class.
        return dynamic_cast<Layer<View>*>(mainFrame.MDIGetActive()->GetActiveView());
    }
    Layer<Document>* Doc() { return dynamic_cast<Layer<Document>*>(document); }
    Layer<MdiChildFrameBase>* Child()
    {
        return dynamic_cast<Layer<MdiChildFrameBase>*>(mainFrame.MDIGetActive());
    }
};

} // namespace

TEST_F(RoutingFixture, EachLayerIsReachedForItsOwnCommand)
{
    CommandDispatcher& dispatcher = mainFrame.GetCommandDispatcher();
    // No two layers share these ids, so a command must pass all the layers before its owner. Id 3,
    // for example, is declined by the view and the document and logged by the template.
    for (CommandId id : {1u, 2u, 3u, 4u, 5u, 6u})
        EXPECT_TRUE(dispatcher.Execute(id)) << id;
    EXPECT_EQ(log,
              (std::vector<std::string>{"view:1", "document:2", "template:3", "child:4", "main:5", "app:6"}));
}

TEST_F(RoutingFixture, SharedCommandGoesToTheFirstTargetInRoutingOrder)
{
    CommandDispatcher& dispatcher = mainFrame.GetCommandDispatcher();
    // The steps build on each other: each one switches off the layer that answered in the step
    // before, and nothing is switched on again. By the last step the view, document, template,
    // child and main frame all decline 900, which leaves the application. Reordering the entries
    // would break the expected names.
    const std::vector<std::pair<std::function<void()>, std::string>> steps = {
        {[] {}, "view"},
        {[this] { ActiveView()->handlesShared = false; }, "document"},
        {[this] { Doc()->handlesShared = false; }, "template"},
        {[this] { docTemplate->handlesShared = false; }, "child"},
        {[this] { Child()->handlesShared = false; }, "main"},
        {[this] { mainFrame.handlesShared = false; }, "app"},
    };
    for (const auto& [disable, expected] : steps) {
        disable();
        // Without this the entries of earlier steps would still be there and the comparison with a
        // single entry would fail.
        log.clear();
        CmdUI ui(900);
        EXPECT_TRUE(dispatcher.QueryState(900, ui));
        // Asserted rather than expected, because the next line dereferences the optional.
        ASSERT_TRUE(ui.GetText().has_value());
        EXPECT_EQ(ui.GetText()->str(), expected) << "update state follows the routing order";
        EXPECT_TRUE(dispatcher.Execute(900));
        EXPECT_EQ(log, (std::vector<std::string>{expected + ":900"}));
    }
}

TEST_F(RoutingFixture, ActionsOfCommandsNobodyHandlesAreDisabledAndNotExecuted)
{
    CommandDispatcher& dispatcher = mainFrame.GetCommandDispatcher();
    QMenu menu;
    auto* handled = menu.addAction("Handled");
    auto* orphan = menu.addAction("Orphan");
    auto* appOnly = menu.addAction("AppOnly");
    CommandDispatcher::SetCommandId(handled, 5);
    CommandDispatcher::SetCommandId(orphan, 902);
    CommandDispatcher::SetCommandId(appOnly, 901);
    dispatcher.AddWidgetActions(&menu);
    // Qt emits this signal just before a menu opens. Emitting it by hand refreshes the states
    // without putting a menu on screen.
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_FALSE(orphan->isEnabled());
    // Answered without an explicit Enable: the state is left as it was (enabled here).
    EXPECT_TRUE(appOnly->isEnabled());
    EXPECT_FALSE(dispatcher.Execute(902));
    handled->trigger();
    // One entry proves two things: the refused 902 ran nothing, and the state queries made for the
    // menu were not mistaken for commands.
    EXPECT_EQ(log, (std::vector<std::string>{"main:5"}));
}

TEST_F(RoutingFixture, ClosedChildLeavesTheChain)
{
    CommandDispatcher& dispatcher = mainFrame.GetCommandDispatcher();
    // With the child gone, the view, document, template and child are no longer asked. The shared
    // 900 therefore lands on the main frame, and id 1, which only the view handles, finds nobody.
    Child()->DestroyFrame();
    EXPECT_EQ(mainFrame.MDIGetActive(), nullptr);
    EXPECT_TRUE(dispatcher.Execute(900));
    EXPECT_FALSE(dispatcher.Execute(1));
    EXPECT_EQ(log, (std::vector<std::string>{"main:900"}));
}

namespace {
// A command target whose handlers come from a CommandMap. The public fields steer the handlers and
// record in ran which of them were called.
class MapTarget : public CommandTarget
{
public:
    std::vector<CommandId> ran;
    bool acceptEx = false;
    int check = 0;
    bool continueRouting = false;

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override
    {
        // Built once and shared by all instances. It can be static because it holds member
        // pointers and is given the object on each Dispatch.
        static const auto map = CommandMap<MapTarget>()
                                    .On(10, &MapTarget::OnTen)
                                    .OnRange(20, 29, &MapTarget::OnRange)
                                    .OnUpdateRange(20, 24, &MapTarget::OnUpdateLow)
                                    .OnEx(30, &MapTarget::OnThirty)
                                    .On(30, &MapTarget::OnThirtyFallback);
        return map.Dispatch(*this, id, code, ui);
    }

private:
    void OnTen() { ran.push_back(10); }
    void OnRange(CommandId id) { ran.push_back(id); }
    void OnUpdateLow(CmdUI* ui)
    {
        if (continueRouting) {
            // Gives the query back as unanswered, so that OnCmdMsg returns false although a
            // handler ran.
            ui->ContinueRouting();
            return;
        }
        ui->SetCheck(check);
        // Even ids are enabled and odd ones disabled: 22 gives true, 23 gives false.
        ui->Enable(ui->GetID() % 2 == 0);
    }
    // The comma expression records 30 and then yields true. When declining, nothing is recorded,
    // so a 31 in the list shows that the fallback ran instead.
    bool OnThirty(CommandId) { return acceptEx ? (ran.push_back(30), true) : false; }
    void OnThirtyFallback() { ran.push_back(31); }
};
} // namespace

TEST(CommandMapTest, RangesUpdateHandlersAndDecliningHandlers)
{
    MapTarget target;
    EXPECT_TRUE(target.OnCmdMsg(10, CN_COMMAND, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(27, CN_COMMAND, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(40, CN_COMMAND, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(30, CN_COMMAND, nullptr)); // declined, the next entry runs
    target.acceptEx = true;
    EXPECT_TRUE(target.OnCmdMsg(30, CN_COMMAND, nullptr));
    // 40 has no entry and leaves no trace. 31 comes from the declined first call of 30, and the
    // last 30 from the accepted one.
    EXPECT_EQ(target.ran, (std::vector<CommandId>{10, 27, 31, 30}));

    struct Case
    {
        CommandId id;
        bool handled;
        // Empty means that Enable was never called, which is different from a state explicitly set
        // to false.
        std::optional<bool> enabled;
    };
    // 22/23 have an update handler; 27 only a command handler (enabled); 40 nothing.
    for (const Case& c :
         {Case{22, true, true}, Case{23, true, false}, Case{27, true, true}, Case{40, false, {}}}) {
        CmdUI ui(c.id);
        EXPECT_EQ(target.OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &ui), c.handled) << c.id;
        EXPECT_EQ(ui.GetEnabled(), c.enabled) << c.id;
    }
    target.continueRouting = true;
    CmdUI ui(22);
    EXPECT_FALSE(target.OnCmdMsg(22, CN_UPDATE_COMMAND_UI, &ui));
}

TEST(CommandDispatcherTest, WritesOnlyChangedStatesAndReportsHandlerErrors)
{
    // Overrides OnCmdMsg itself, so no map or routing is involved. Update queries are answered
    // from check, and any other code throws.
    struct Target : CommandTarget
    {
        int check = 1;
        bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override
        {
            if (code == CN_UPDATE_COMMAND_UI) {
                ui->Enable(true);
                ui->SetCheck(check);
                ui->SetText(CString("Text"));
                return true;
            }
            throw CCustomException("broken handler");
        }
    } target;
    CommandDispatcher dispatcher(target);
    QAction action("Old");
    CommandDispatcher::SetCommandId(&action, 7);
    dispatcher.AddAction(&action);
    // Attached after the id is set and the action is added, so it counts just the signals of the
    // updates below.
    QSignalSpy changed(&action, &QAction::changed);
    dispatcher.UpdateAll();
    // The action was created as not checkable, so setting a check state has to make it checkable
    // too.
    EXPECT_TRUE(action.isCheckable());
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(action.text(), QString("Text"));
    const auto afterFirst = changed.count();
    EXPECT_GT(afterFirst, 0);
    dispatcher.UpdateAll();
    EXPECT_EQ(changed.count(), afterFirst) << "an unchanged state is not written again";
    target.check = 0;
    dispatcher.UpdateAll();
    EXPECT_FALSE(action.isChecked());

    CString reported;
    // The handler is shared by all dispatchers and captures a local by reference. It must be taken
    // out again before this test ends, or a later error would write to a dead string.
    CommandDispatcher::SetErrorHandler([&](const CString& message) { reported = message; });
    // The exception has to be stopped inside the dispatcher, as the call comes through a Qt
    // signal. The handler receives its message text.
    action.trigger();
    CommandDispatcher::SetErrorHandler({});
    EXPECT_EQ(reported, CString("broken handler"));
}
