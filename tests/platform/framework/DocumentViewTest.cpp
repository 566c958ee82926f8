// Documents and views: UpdateAllViews order and sender, views that go away during an update,
// the MDI child's closing protocol with its vetoes, and the document templates.
#include "platform/framework/Document.h"
#include "platform/framework/FrameWindow.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/SingleDocTemplate.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tessaro;

namespace {

// A view that records the order and the arguments of its updates. The optional onUpdate function
// runs inside the update, which lets a test change the document's views while the document is
// still going through them.
class LogView : public View
{
public:
    LogView(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    std::function<void()> onUpdate;
    View* lastSender = nullptr;
    long lastHint = -1;
    void* lastObject = nullptr;
    int initialUpdates = 0;

    void OnInitialUpdate() override
    {
        ++initialUpdates;
        View::OnInitialUpdate();
    }
    void OnUpdate(View* sender, long hint, void* object) override
    {
        m_log.push_back(m_name);
        lastSender = sender;
        lastHint = hint;
        lastObject = object;
        if (onUpdate)
            onUpdate();
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

} // namespace

TEST(UpdateAllViewsTest, CallsEveryViewButTheSenderInAttachmentOrder)
{
    std::vector<std::string> log;
    Document document;
    LogView a("a", log), b("b", log), c("c", log);
    document.AddView(&b);
    document.AddView(&a);
    document.AddView(&c);
    // The log below would hold "a" twice, or in another place, if this added a second entry or
    // moved the first.
    document.AddView(&a); // attaching twice changes nothing
    int object = 0;
    document.UpdateAllViews(nullptr, 3, &object);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(a.lastHint, 3);
    EXPECT_EQ(a.lastObject, &object);
    log.clear();
    // Passing a view as sender leaves that view out, since it made the change itself; the others
    // are told who sent it.
    document.UpdateAllViews(&a, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(c.lastSender, &a);
}

TEST(UpdateAllViewsTest, AViewThatGoesAwayDuringAnUpdateIsNotCalled)
{
    struct Case
    {
        const char* name;
        bool destroy; // destroy the later view, or only detach it
    };
    for (const Case& c : {Case{"destroyed", true}, Case{"detached", false}}) {
        std::vector<std::string> log;
        Document document;
        LogView first("first", log);
        // Kept on the heap so that it can be destroyed in the middle of an update, which a local
        // view could not.
        auto second = std::make_unique<LogView>("second", log);
        LogView third("third", log);
        document.AddView(&first);
        document.AddView(second.get());
        document.AddView(&third);
        // Runs within the first view's OnUpdate, when the second view is next in line and still
        // has to be called.
        first.onUpdate = [&] {
            if (c.destroy)
                second.reset();
            else
                document.RemoveView(second.get());
        };
        document.UpdateAllViews(nullptr);
        // The third view must still be reached: losing an entry from the list must not end the
        // round or skip a neighbour.
        EXPECT_EQ(log, (std::vector<std::string>{"first", "third"})) << c.name;
        // Destroying a view has to take it off the document's list just as RemoveView does, so
        // both cases end with two.
        EXPECT_EQ(document.GetViews().size(), 2) << c.name;
    }
}

TEST(UpdateAllViewsTest, ViewsAndDocumentForgetEachOtherWhenDestroyed)
{
    std::vector<std::string> log;
    // Declared outside the block so that it outlives the first document, whose end must clear the
    // view's pointer to it.
    auto view = std::make_unique<LogView>("v", log);
    {
        Document document;
        document.AddView(view.get());
        EXPECT_EQ(view->GetDocument(), &document);
    }
    EXPECT_EQ(view->GetDocument(), nullptr);
    Document other;
    other.AddView(view.get());
    // Now the other way round: the view dies first, and the document must drop it from its list.
    view.reset();
    EXPECT_TRUE(other.GetViews().isEmpty());
}

namespace {

// The counters and the switch are static because the templates create the documents through
// factories, and a test has to set the switch before the document exists. They carry over between
// tests, so each fixture resets what its tests use.
class TestDocument : public Document
{
public:
    static inline int closed = 0;
    static inline int opened = 0;
    static inline bool failOpen = false;
    bool OnOpenDocument(const CString& path) override
    {
        // Counted before the outcome is known, so failed attempts are included.
        ++opened;
        return !failOpen && Document::OnOpenDocument(path);
    }
    // Reports success without writing anything, so the paths used by the tests are never touched.
    bool OnSaveDocument(const CString&) override { return true; }
    void OnCloseDocument() override
    {
        ++closed;
        // The closing itself is done by the base; this override just counts it.
        Document::OnCloseDocument();
    }
};

// A child frame whose consent to close is a static switch, since the frame is created by the
// template's factory.
class VetoChild : public MdiChildFrameBase
{
public:
    static inline bool allow = true;
    bool CanClose() override { return allow; }
};

// Sets up an application, a main frame and a template producing the test classes above. The save
// prompt is replaced by a function that counts its calls and returns the answer chosen by the
// test.
struct MdiFixture : ::testing::Test
{
    WinApp app;
    MdiFrame mainFrame;
    MultiDocTemplate* docTemplate = nullptr;
    std::vector<std::string> log;
    Document::SaveAnswer answer = Document::SaveAnswer::Cancel;
    int prompts = 0;

    void SetUp() override
    {
        TestDocument::closed = 0;
        TestDocument::opened = 0;
        TestDocument::failOpen = false;
        VetoChild::allow = true;
        auto owned = std::make_unique<MultiDocTemplate>(
            [] { return std::make_unique<TestDocument>(); }, [] { return std::make_unique<VetoChild>(); },
            [this] { return std::make_unique<LogView>("v", log); });
        docTemplate = owned.get();
        docTemplate->SetMdiFrame(&mainFrame);
        app.AddDocTemplate(std::move(owned));
        Document::SetSavePrompt([this](Document&) {
            ++prompts;
            return answer;
        });
    }
    // The prompt is static and captures this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { Document::SetSavePrompt({}); }

    // No event loop runs in these tests, so objects given to deleteLater would stay alive. This
    // delivers the pending deletions for all objects at once.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

TEST_F(MdiFixture, NewDocumentGetsAChildFrameAndItsViewAnInitialUpdate)
{
    Document* document = docTemplate->OpenDocumentFile(CString(), true);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(mainFrame.GetChildFrames().size(), 1);
    auto* view = dynamic_cast<LogView*>(document->GetViews().front());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(document->GetTitle(), CString("Untitled1"));
    EXPECT_EQ(mainFrame.GetChildFrames().front()->windowTitle(), QString("Untitled1"));
    document->SetTitle(CString("hot.tif"));
    // The frame follows a later change of the title; it does not just copy it when created.
    EXPECT_EQ(mainFrame.GetChildFrames().front()->windowTitle(), QString("hot.tif"));
}

TEST_F(MdiFixture, ChildCloseHonoursTheFrameVetoAndTheSavePrompt)
{
    // QPointer turns null when its object is deleted, which lets the test ask later whether the
    // document and the child are still alive.
    QPointer<Document> document = docTemplate->OpenDocumentFile(CString(), true);
    QPointer<MdiChildFrameBase> child = mainFrame.GetChildFrames().front();
    // An unmodified document would give no reason to ask about saving.
    document->SetModifiedFlag();

    VetoChild::allow = false;
    child->close();
    EXPECT_EQ(prompts, 0) << "the frame's own veto comes first";
    VetoChild::allow = true;

    answer = Document::SaveAnswer::Cancel;
    child->close();
    EXPECT_EQ(prompts, 1);
    // Carries out any pending deletion first, so the child found alive below was not merely
    // waiting to be deleted.
    Settle();
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->IsBeingDestroyed());
    EXPECT_EQ(TestDocument::closed, 0);

    answer = Document::SaveAnswer::No;
    child->close();
    EXPECT_EQ(TestDocument::closed, 1);
    // The document leaves the template at once, while the objects themselves go in the Settle call
    // below.
    EXPECT_TRUE(docTemplate->GetDocuments().isEmpty());
    Settle();
    EXPECT_FALSE(child);
    EXPECT_FALSE(document);
    EXPECT_TRUE(mainFrame.GetChildFrames().isEmpty());
}

TEST_F(MdiFixture, SaveAnswerYesSavesAndAFailedOpenLeavesNothingBehind)
{
    Document* document = docTemplate->OpenDocumentFile(CString(), true);
    document->SetPathName(CString("/tmp/a.tif"), false);
    document->SetModifiedFlag();
    answer = Document::SaveAnswer::Yes;
    // Yes leads to OnSaveDocument, which answers true here, and the modified flag is cleared as a
    // result.
    EXPECT_TRUE(document->SaveModified());
    EXPECT_FALSE(document->IsModified());

    TestDocument::failOpen = true;
    EXPECT_EQ(docTemplate->OpenDocumentFile(CString("/tmp/b.tif")), nullptr);
    Settle();
    // The one that remains is the document opened at the start; the failed attempt must leave
    // neither a document nor a frame.
    EXPECT_EQ(docTemplate->GetDocuments().size(), 1);
    EXPECT_EQ(mainFrame.GetChildFrames().size(), 1);
}

namespace {
// The same arrangement for the single-document template. The template is declared after the log
// and the application, so it is destroyed before them.
struct SdiFixture : ::testing::Test
{
    WinApp app;
    std::vector<std::string> log;
    int frames = 0;
    std::unique_ptr<SingleDocTemplate> docTemplate;
    Document::SaveAnswer answer = Document::SaveAnswer::Cancel;

    void SetUp() override
    {
        // The count of closed documents is not reset, as no test using this fixture reads it.
        TestDocument::opened = 0;
        TestDocument::failOpen = false;
        docTemplate =
            std::make_unique<SingleDocTemplate>([] { return std::make_unique<TestDocument>(); },
                                                [this] {
                                                    // Counts the calls of the factory, to show that a
                                                    // second open does not build another frame.
                                                    ++frames;
                                                    return std::make_unique<FrameWindow>();
                                                },
                                                [this] { return std::make_unique<LogView>("v", log); });
        Document::SetSavePrompt([this](Document&) { return answer; });
    }
    void TearDown() override { Document::SetSavePrompt({}); }
};
} // namespace

TEST_F(SdiFixture, OpeningAgainHandsOutTheSameDocumentAndFrame)
{
    Document* first = docTemplate->OpenDocumentFile(CString("/data/one.tif"), false);
    ASSERT_NE(first, nullptr);
    Document* second = docTemplate->OpenDocumentFile(CString("/data/two.tif"), false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(frames, 1);
    // The same object went through loading twice: the second open replaces its content, path and
    // title and keeps its view.
    EXPECT_EQ(TestDocument::opened, 2);
    EXPECT_EQ(first->GetViews().size(), 1);
    EXPECT_EQ(first->GetPathName(), CString("/data/two.tif"));
    EXPECT_EQ(first->GetTitle(), CString("two.tif"));
    auto* view = dynamic_cast<LogView*>(first->GetViews().front());
    // The view was not created again but still gets an initial update for each document opened.
    EXPECT_EQ(view->initialUpdates, 2);
}

TEST_F(SdiFixture, CancelledSavePromptKeepsTheDocumentAsItWas)
{
    Document* document = docTemplate->OpenDocumentFile(CString("/data/one.tif"), false);
    document->SetModifiedFlag();
    answer = Document::SaveAnswer::Cancel;
    // The prompt comes before any loading. Cancel therefore ends the open with null, and the count
    // of opened documents below stays at 1.
    EXPECT_EQ(docTemplate->OpenDocumentFile(CString("/data/two.tif"), false), nullptr);
    EXPECT_EQ(document->GetPathName(), CString("/data/one.tif"));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(TestDocument::opened, 1);
}

TEST_F(SdiFixture, FailedFirstOpenCreatesNoDocument)
{
    TestDocument::failOpen = true;
    EXPECT_EQ(docTemplate->OpenDocumentFile(CString("/data/bad.tif"), false), nullptr);
    // The template must not hold on to the document whose loading failed.
    EXPECT_EQ(docTemplate->GetOnlyDocument(), nullptr);
}
