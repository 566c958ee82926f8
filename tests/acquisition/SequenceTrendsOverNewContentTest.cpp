// Sequence trend windows while the document's content is replaced: the sample sequence opened in
// the program's main frame with its trend collection beside it brings back every kind of sequence
// trend; opening another image (File > Open, the question to save answered No) or connecting the
// simulated camera replaces the document's images and objects. By the time either has run, every
// trend window has closed and let go of the objects, and none is left once the event loop ran.
#include "LiveTestSupport.h"

#include "acquisition/ThermoDocLiveSource.h"
#include "app/CApplicationMode.h"
#include "app/CMainFrame.h"
#include "app/ImageDocumentService.h"
#include "app/ImageOpening.h"
#include "app/ImageOpeningWaitBox.h"
#include "diagrams/CPeDiagram.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramWindow.h"
#include "document/DialogPlayers.h"
#include "document/ThermoDocFileOps.h"
#include "document/ThermoDocService.h"
#include "document/ThermoDocTemplate.h"
#include "document/ThermoDocTestSupport.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "panes/PanesTestSupport.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/CNorvaly.h"

#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

namespace tessaro::test {
namespace {

// Opens without a box and never cancels.
class SilentWaitBox : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override {}
    bool UpdateWait(int) override { return true; }
};

class SequenceTrendsOverNewContentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!CNorvaly::IsInitialized())
            CNorvaly::Initialize();
    }
    void SetUp() override
    {
        WinAppRegistry::SetProfilePath(m_profile.filePath(QStringLiteral("profile.ini")));
        ThermoDocTemplate::SetWindowFactories(&ThermoFrame::Create, &ThermoView::Create);
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->LoadFrame());
        m_frame->ActivateFrame();
        auto docTemplate = std::make_unique<ThermoDocTemplate>();
        docTemplate->SetMdiFrame(m_frame);
        m_app.AddDocTemplate(std::move(docTemplate));
        m_previousService = ImageDocumentService::Get();
        ImageDocumentService::Register(&m_service);
        m_kindPlayer.emplace(PlayWorkflowKind([](int preset, int& chosen) {
            chosen = preset;
            return true;
        }));
        m_opening = std::make_unique<ImageOpening>(m_mode, nullptr);
        m_opening->SetWaitBox(std::make_unique<SilentWaitBox>());
        // The live supply's first frame opens its document through the program's opening.
        ImageOpening::SetCurrent(m_opening.get());
    }
    void TearDown() override
    {
        if (ThermoDoc* document = GetThermoDocInstance()) {
            SetRealtimeSupply(*document, nullptr);
            document->SetModifiedFlag(false);
            document->OnCloseDocument();
        }
        Settle();
        ImageOpening::SetCurrent(nullptr);
        m_opening.reset();
        m_kindPlayer.reset();
        ImageDocumentService::Register(m_previousService);
        delete m_frame.data();
        Settle();
        ThermoDocTemplate::SetWindowFactories(nullptr, nullptr);
        WinAppRegistry::SetProfilePath(QString());
    }
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The sample sequence with the sample trend collection beside it, under the name the sequence
    // looks for; answers the trend windows it brought back.
    std::vector<QPointer<CPeDiagramWindow>> OpenSequenceWithTrends()
    {
        const CString sequence = m_folder.Copy("heating-process.irs", "heating-process.irs");
        m_folder.Copy("heating-process-trends.cltsq", "heating-process.cltsq");
        EXPECT_TRUE(m_opening->OpenIntoDocument({sequence.toQString()}));
        std::vector<QPointer<CPeDiagramWindow>> windows;
        std::multiset<CString> kinds;
        if (CPeDiagramFactory* factory = CPeDiagramFactory::Instance())
            for (CPeDiagramWindow* window : factory->GetWindows()) {
                windows.emplace_back(window);
                kinds.insert(window->GetPersistID());
                EXPECT_FALSE(window->GetDiagram()->GetSourceList().GetSources().empty());
            }
        EXPECT_EQ(kinds,
                  (std::multiset<CString>{"area_trend_window", "boxline_trend_window", "boxline_trend_window",
                                          "mixed_trend_window", "point_trend_window"}));
        return windows;
    }

    QTemporaryDir m_profile;
    ImageFolder m_folder;
    WinApp m_app; // holds the image document template, as the program's application does
    QPointer<CMainFrame> m_frame;
    ThermoDocService m_service; // finds the template among the application's
    ImageDocumentService* m_previousService = nullptr;
    CApplicationMode m_mode;
    std::unique_ptr<ImageOpening> m_opening;
    std::optional<ModalPlayerScope> m_kindPlayer;
};

TEST_F(SequenceTrendsOverNewContentTest, EveryTrendWindowLetsGoOfItsObjectsWhenTheContentIsReplaced)
{
    const struct
    {
        const char* name;
        std::function<void()> replace;
    } roads[] = {
        {"File > Open of another image",
         [this] {
             const CString board = m_folder.Copy("circuit-board.irt", "board.irt");
             EXPECT_TRUE(m_opening->OpenIntoDocument({board.toQString()}));
         }},
        {"the simulated camera connected",
         [] {
             // As the camera dialog's Start: the open document closes, and the supply's first
             // frame makes the live document.
             ThermoDoc* open = GetThermoDocInstance();
             ASSERT_NE(open, nullptr);
             ThermoDocFileOps(*open).Close();
             EXPECT_NE(RealtimeSupply::Create(SupplyParameters(ConnectSimulated(80, 60, 20), 20, 20, 5)),
                       nullptr);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const std::vector<QPointer<CPeDiagramWindow>> windows = OpenSequenceWithTrends();
        ThermoDoc* document = GetThermoDocInstance();
        ASSERT_NE(document, nullptr);
        // The analysis has changes; the question to save them is answered No.
        document->SetModifiedFlag(true);
        NextModal<QMessageBox> answerNo([](QMessageBox& box) { box.done(QMessageBox::No); });
        road.replace();

        // The images and objects are new, and messages about them have come and gone: no window
        // holds an object of the old content any more.
        CPeDiagramFactory* factory = CPeDiagramFactory::Instance();
        ASSERT_NE(factory, nullptr);
        for (const QPointer<CPeDiagramWindow>& window : windows) {
            if (window.isNull())
                continue;
            EXPECT_TRUE(window->GetDiagram()->GetSourceList().GetSources().empty()) << window->GetPersistID();
            AnaObject* bound = nullptr;
            window->GetWindowInfo(nullptr, &bound, nullptr);
            EXPECT_EQ(bound, nullptr) << window->GetPersistID();
            EXPECT_EQ(std::count(factory->GetWindows().begin(), factory->GetWindows().end(), window.data()),
                      0)
                << window->GetPersistID();
        }
        Settle();
        for (const QPointer<CPeDiagramWindow>& window : windows)
            EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(factory->GetWindows().empty());

        if (ThermoDoc* current = GetThermoDocInstance()) {
            SetRealtimeSupply(*current, nullptr);
            current->SetModifiedFlag(false);
            current->OnCloseDocument();
        }
        Settle();
    }
}

} // namespace
} // namespace tessaro::test
