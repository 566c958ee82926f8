// The Aggregate command over an opened sequence: the chosen kind runs and its result replaces the
// sequence as the current image; a refused check leaves the sequence open and says why.
#include "document/ThermoDocTestSupport.h"

#include "document/DialogPlayers.h"

#include "app/CApplicationMode.h"
#include "app/ImageDocumentService.h"
#include "app/ImageOpening.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/LiveAcquisitionService.h"
#include "app/RecentFileList.h"
#include "document/ImageSequence.h"
#include "document/SequenceAggregateCommand.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocFileOps.h"
#include "document/ThermoDocService.h"
#include "document/ThermoDocTemplate.h"
#include "document/WorkflowTypeDialog.h"
#include "modes/CSqAggregateMedian.h"
#include "modes/SequenceAggregateDialog.h"
#include "modes/SequenceAggregation.h"
#include "modes/SqAggregateResolutionEnhance.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/CNorvaly.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace tessaro {
namespace {

// Shows nothing. UpdateWait returns true on each call, and the opening in SetUp runs to its end
// with that answer.
class NoWaitBox : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override {}
    bool UpdateWait(int) override { return true; }
};

// A camera link that says whether the current document has a live supply.
class FakeLiveAcquisition final : public LiveAcquisitionService
{
public:
    // Registration is tied to the object's lifetime: the live state starts where a test declares
    // the fake and ends when that scope closes, before TearDown runs.
    FakeLiveAcquisition() { Register(this); }
    ~FakeLiveAcquisition() override { Unregister(this); }
    bool HasLiveSupply() const override { return true; }
    bool IsChangeInProgress() const override { return false; }
    bool IsAutomationModeAcquiring() const override { return false; }
    void ShowCameraLinkSetupDialog(QWidget*) override {}
    void Disconnect() override {}
};

// Each test starts with a copied sequence already opened as the current document. Modal dialogs
// are answered by m_player, so a test only sets m_kindAnswer before it starts the command.
class AggregateCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The library stays initialized for the whole process, since TearDown does not undo it;
        // the check keeps a second test from initializing it again.
        if (!CNorvaly::IsInitialized())
            CNorvaly::Initialize();
        // Settings go to a file in the temporary folder, so a test neither reads nor changes the
        // user's own profile.
        WinAppRegistry::SetProfilePath(m_profile.filePath(QStringLiteral("profile.ini")));
        ThermoDocTemplate::SetWindowFactories([] { return std::make_unique<MdiChildFrameBase>(); },
                                              [] { return std::make_unique<View>(); });
        auto docTemplate = std::make_unique<ThermoDocTemplate>();
        docTemplate->SetMdiFrame(&m_mainFrame);
        m_app.AddDocTemplate(std::move(docTemplate));
        // Kept so that TearDown can put back whatever service was registered before the fixture's
        // own.
        m_previousService = ImageDocumentService::Get();
        ImageDocumentService::Register(&m_service);
        // The opening's workflow question keeps its proposal; the kind dialog takes m_kindAnswer.
        const ModalRunner::Player workflow = test::PlayWorkflowKind([](int, int&) { return true; });
        // Must be in place before OpenIntoDocument below, because the opening itself asks the
        // workflow question. A dialog that is not the kind dialog is passed on to the workflow
        // player.
        m_player.emplace([this, workflow](QDialog& dialog) {
            auto* kinds = dynamic_cast<SequenceAggregateDialog*>(&dialog);
            if (!kinds)
                return workflow(dialog);
            // m_kindAnswer is read when the dialog appears, not when the player is installed, so a
            // test can set it after SetUp. Without an answer the choice is null, which is not
            // found among the offered kinds and ends as Rejected.
            const CSqAggregate::ClassInfo* chosen =
                m_kindAnswer ? m_kindAnswer(kinds->GetOffered()) : nullptr;
            const auto& offered = kinds->GetOffered();
            const auto row = std::find(offered.begin(), offered.end(), chosen);
            if (row == offered.end())
                return int(QDialog::Rejected);
            // The dialog takes a row number, not a class: a kind found as the third offered entry
            // gives row 2.
            kinds->SetChosen(int(row - offered.begin()));
            return int(QDialog::Accepted);
        });
        m_opening = std::make_unique<ImageOpening>(m_mode, nullptr);
        m_opening->SetWaitBox(std::make_unique<NoWaitBox>());
        const CString sequence = m_folder.Copy("heating-process.irs", "heating.irs");
        ASSERT_TRUE(m_opening->OpenIntoDocument({sequence.toQString()}));
        ASSERT_TRUE(GetThermoDocInstance());
    }
    void TearDown() override
    {
        // There may be no document left, as after the test that closes it during the run.
        if (ThermoDoc* document = GetThermoDocInstance()) {
            document->SetModifiedFlag(false);
            document->OnCloseDocument();
        }
        // Deferred deletions are delivered here because no event loop runs between tests. Objects
        // that wait for deletion thus go while the service and the window factories of this
        // fixture are still registered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_opening.reset();
        m_player.reset();
        ImageDocumentService::Register(m_previousService);
        ThermoDocTemplate::SetWindowFactories(nullptr, nullptr);
        WinAppRegistry::SetProfilePath(QString());
    }
    // The kind is captured by reference and used only when the dialog opens, so it must outlive
    // the command. If it is not offered, the expectation fails and the player cancels the dialog.
    void Choose(const CSqAggregate::ClassInfo& kind)
    {
        m_kindAnswer = [&kind](const std::vector<const CSqAggregate::ClassInfo*>& offered) {
            EXPECT_NE(std::find(offered.begin(), offered.end(), &kind), offered.end());
            return &kind;
        };
    }

    QTemporaryDir m_profile;
    test::ImageFolder m_folder;
    WinApp m_app;
    MdiFrame m_mainFrame;
    ThermoDocService m_service;
    ImageDocumentService* m_previousService = nullptr;
    CApplicationMode m_mode;
    std::unique_ptr<ImageOpening> m_opening;
    // The answer of the aggregate-kind dialog (null: Cancel).
    std::function<const CSqAggregate::ClassInfo*(const std::vector<const CSqAggregate::ClassInfo*>&)>
        m_kindAnswer;
    // Optional so that it can start in SetUp and end in TearDown. Its lambda reads m_kindAnswer
    // through this, so the fixture must outlive it.
    std::optional<ModalPlayerScope> m_player;
};

TEST_F(AggregateCommandTest, TheResultReplacesTheSequenceAsTheCurrentImage)
{
    ThermoDoc* sequence = GetThermoDocInstance();
    // Read before the run, because the sequence document is replaced by the result and the pointer
    // must not be used afterwards.
    const int width = sequence->GetImageSequence().GetImage(0)->GetThermo()->GetWidth();
    Choose(CSqAggregateMedian::GetClassInfo());
    ASSERT_TRUE(SequenceAggregateCommand::Run(*sequence)) << "the sequence tools installed the handler";
    ThermoDoc* result = GetThermoDocInstance();
    ASSERT_TRUE(result);
    // The many frames have become one image, which is named after the kind and keeps the frame
    // width.
    ASSERT_EQ(result->GetImageSequence().GetCount(), 1);
    CPreloadImage* image = result->GetImageSequence().GetImage(0);
    EXPECT_TRUE(image->GetPath().toQString().endsWith(" - Median"))
        << image->GetPath().toQString().toStdString();
    EXPECT_EQ(image->GetThermo()->GetWidth(), width);
}

TEST_F(AggregateCommandTest, ARefusedCheckKeepsTheSequenceAndSaysWhy)
{
    QStringList texts;
    QTimer answerer;
    // The refusal opens a modal message box that blocks Run, so only a timer firing in the box's
    // own event loop can answer it.
    answerer.setInterval(10);
    QObject::connect(&answerer, &QTimer::timeout, [&texts] {
        // The cast lets the timer pass over other modal widgets. The text is taken before done()
        // ends the box.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts.append(box->text());
            box->done(QMessageBox::Ok);
        }
    });
    answerer.start();
    ThermoDoc* sequence = GetThermoDocInstance();
    Choose(SqAggregateResolutionEnhance::GetClassInfo());
    SequenceAggregation::Run(*sequence);
    // Comparing the pointers shows that the very same document is still current, not a reopened
    // one.
    EXPECT_EQ(GetThermoDocInstance(), sequence);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.front().contains("resolution enhancement data")) << texts.front().toStdString();
}

TEST_F(AggregateCommandTest, ALiveSequenceIsNotOfferedAndNotRun)
{
    ThermoDoc* sequence = GetThermoDocInstance();
    // Checked first without a live supply, so that the refusal below can only come from the fake.
    EXPECT_TRUE(SequenceAggregateCommand::IsOffered(*sequence));
    const FakeLiveAcquisition live;
    EXPECT_FALSE(SequenceAggregateCommand::IsOffered(*sequence));
    bool asked = false;
    // Replaces the answer with one that records that the kind dialog was reached; a run that is
    // refused early leaves asked false.
    m_kindAnswer = [&asked](const std::vector<const CSqAggregate::ClassInfo*>&) {
        asked = true;
        return &CSqAggregateMedian::GetClassInfo();
    };
    EXPECT_FALSE(SequenceAggregateCommand::Run(*sequence));
    SequenceAggregation::Run(*sequence); // as a caller that did not ask first
    EXPECT_FALSE(asked);
    EXPECT_EQ(GetThermoDocInstance(), sequence) << "the live document stays open";
}

// The progress box pumps events; a close arriving while the frames are combined (as automation's
// Close does) frees the document and its sequence: the run stops there and opens nothing in their
// place.
TEST_F(AggregateCommandTest, ACloseDuringTheRunStopsItAndOpensNothing)
{
    Choose(CSqAggregateMedian::GetClassInfo());
    int closes = 0;
    QTimer closer;
    // A zero interval fires whenever the run pumps events, so the close lands between two frames.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&closes, &closer] {
        QProgressDialog* progress = nullptr;
        // The progress box is created inside the run, so the test has no pointer to it and finds
        // it by object name on each tick.
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == "SequenceAggregateProgress")
                progress = qobject_cast<QProgressDialog*>(widget);
        // Once the first frame was combined.
        if (!progress || progress->value() < 1)
            return;
        // Stopped before closing, so that events pumped by the close cannot start a second one;
        // closes therefore ends at 1.
        closer.stop();
        if (ThermoDoc* document = GetThermoDocInstance()) {
            ++closes;
            ThermoDocFileOps(*document).ForceClose();
        }
    });
    closer.start();
    ThermoDoc* sequence = GetThermoDocInstance();
    // The command still reports true, unlike the live case, although the run was cut short. The
    // document behind sequence is gone by now, so the pointer must not be used again.
    ASSERT_TRUE(SequenceAggregateCommand::Run(*sequence));
    EXPECT_EQ(closes, 1) << "the close arrived during the run";
    EXPECT_EQ(GetThermoDocInstance(), nullptr) << "no aggregate was opened for the closed sequence";
}

} // namespace
} // namespace tessaro
