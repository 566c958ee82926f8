// The "MSO Picture Export" page in the main frame's tools panel over a sample image: what it lists
// (the image, its information, the statistics of each object family present, diagram and preview
// windows; only the windows without a current frame), ticks kept by entry across refreshes and
// retitles, a burst of bus messages refreshed once, and Copy writing the ticked entries into a new
// .docx (SVG drawings with PNG fallbacks for format 64) that LibreOffice reads, while the user's
// clipboard keeps its text; a writer that cannot write shows its reason.
#include "panes/MainFrameFixture.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/MainFrameDocking.h"
#include "app/ReportSettings.h"
#include "common/RunChild.h"
#include "common/TestData.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramWndProfile.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "panes/ToolsPanel.h"
#include "platform/bridges/WordAutomation.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"
#include "reports/CDialogMultiExport.h"

#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QMdiArea>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tessaro {
namespace {

using Kinds = std::multiset<int>;

// Each test starts with an open document that has a current frame, with the export page showing,
// and with a report server whose folder and opener are redirected. Copy then writes below m_dir,
// and the path of each finished document lands in m_opened, so a test can read the result without
// any program being started. The report server is shared by the whole process, so what SetUp puts
// into it must be taken out again in TearDown.
class MultiExportTest : public test::MainFrameFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because m_frame, used below, comes from it. A failed ASSERT in this
        // method skips the test body, but TearDown still runs.
        test::MainFrameFixture::SetUp();
        // Reset here and again in TearDown, so that a format saved by one test does not reach the
        // next one through the cache.
        ReportSettings::ResetCache();
        m_document = std::make_unique<ThermoDoc>();
        ASSERT_TRUE(m_document->OnOpenDocument(CString(test::SamplePath("circuit-board.irt"))));
        // The load messages are sent by hand, loading before loaded, and before a frame or view
        // exists.
        m_document->Send(AppMsg::ContentLoading, 0, nullptr);
        m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
        m_area = m_frame->findChild<QMdiArea*>();
        ASSERT_NE(m_area, nullptr);
        auto frame = std::make_unique<ThermoFrame>();
        ThermoFrame* frameRaw = frame.get();
        // The MDI area takes over ownership with release(), so only the raw pointer may be used
        // from here on.
        m_area->addSubWindow(frame.release());
        auto view = std::make_unique<ThermoView>();
        ThermoView* viewRaw = view.get();
        m_document->AddView(viewRaw);
        frameRaw->InsertView(std::move(view));
        // The frame is updated only after its view has been inserted. The image entries depend on
        // the document having a current frame; without one the page lists windows only.
        frameRaw->InitialUpdateFrame(m_document.get(), true);
        // This setting is static, so TearDown has to clear it before the base takes the main frame
        // down.
        PreviewPictureWindow::SetFallbackMdiArea(m_area);
        m_frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneToolsPanel)->show();
        m_panel = qobject_cast<ToolsPanel*>(
            m_frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneToolsPanel));
        ASSERT_NE(m_panel, nullptr);
        m_page = qobject_cast<CDialogMultiExport*>(m_panel->GetPaneWindow(ToolsPanel::paneOfficeExport));
        ASSERT_NE(m_page, nullptr);
        // The page must be visible, because a hidden page does not start its refresh timer and the
        // burst test would then find nothing pending.
        m_page->show();
        // Handles the events queued by showing the windows, so that they do not arrive in the
        // middle of a test.
        QApplication::processEvents();

        m_server.SetReportFolder(CString(m_dir.filePath(QStringLiteral("documents"))));
        // Records the path and reports success as if a program had opened the document. The lambda
        // captures this and the server outlives the fixture, so TearDown must remove it.
        m_server.SetDocumentOpener([this](const CString& path) {
            m_opened.push_back(path.toQString());
            return true;
        });
        // The page works with the fixture's writer, which lets tests read its last error and
        // whether a document is started. As a member it still exists throughout TearDown.
        m_page->SetWriter(&m_writer);
        // A factory is made only if there is none yet. Otherwise m_factory stays null and the
        // reset in TearDown leaves the existing factory alone.
        if (!CPeDiagramFactory::Instance())
            m_factory = std::make_unique<CPeDiagramFactory>();
    }
    void TearDown() override
    {
        // Preview and diagram windows were built on m_document, so they go before the base
        // TearDown.
        for (PreviewPictureWindow* window : FindPreviewPictureWindows(0))
            DestroyPreviewWindow(window);
        // The loop runs over a copy of the list, so it stays valid even if a window takes itself
        // out of the factory while being deleted.
        if (CPeDiagramFactory* factory = CPeDiagramFactory::Instance())
            for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(factory->GetWindows()))
                delete window;
        // Objects given to deleteLater are normally destroyed only when control returns to an
        // event loop. This call destroys them now, while the frame and document still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PreviewPictureWindow::SetFallbackMdiArea(nullptr);
        m_server.SetDocumentOpener(nullptr);
        m_server.SetReportFolder({});
        test::MainFrameFixture::TearDown();
        m_factory.reset();
        ReportSettings::ResetCache();
    }

    // The object is in the document before ObjectAdded is sent, so a receiver can already find it
    // there. The document's collection owns it, and the returned pointer is good only while the
    // object stays in that collection.
    template <class Object, class... Args>
    Object* Add(Args&&... args)
    {
        auto object =
            std::make_unique<Object>(GetDocumentObjectOwner(*m_document), -1, std::forward<Args>(args)...);
        Object* raw = object.get();
        m_document->GetAnalysisObjects().Add(std::move(object));
        m_document->Send<AppMsg::ObjectAdded>(0, raw, m_document.get());
        return raw;
    }
    AnaProfObj* AddLine()
    {
        return Add<AnaProfObj>(AnaProfObj::KindLine, std::vector<QPoint>{{10, 20}, {60, 20}});
    }
    // The caller gets a window that no smart pointer owns. Either the test deletes it or TearDown
    // does, through the factory's list. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    CPeDiagramWindow* OpenProfile(AnaObject* line)
    {
        auto* window = new CPeDiagramWndProfile(*m_document);
        window->BindObject(line);
        EXPECT_TRUE(window->CreateAndShow(kShowWindowFlag));
        return window;
    }
    // The picture is written as a real PNG because the window takes its item from a file.
    // Ownership passes to KeepIfShown, and a test that needs the window should check the result
    // for null.
    PreviewPictureWindow* OpenPreview()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = m_dir.filePath(QStringLiteral("visual.png"));
        EXPECT_TRUE(image.save(path));
        auto window = std::make_unique<PreviewPictureWindow>(m_document.get());
        EXPECT_TRUE(window->AddItemFromFile(CString(path), true));
        EXPECT_TRUE(window->ShowItem(CString(path), true));
        return KeepIfShown(std::move(window));
    }
    // The kinds are collected in a multiset, so a comparison ignores the row order, which depends
    // on the entry texts, but still notices an entry listed twice.
    Kinds ListedKinds() const
    {
        Kinds kinds;
        for (int row = 0; row < m_page->GetEntryCount(); ++row)
            kinds.insert(m_page->GetEntryItem(row).kind);
        return kinds;
    }
    // An ASSERT that fails here leaves only this helper; the calling test goes on.
    static void SetReportFormat(int format)
    {
        ReportSettings settings;
        // Loading first keeps the settings that are not changed below at their stored values.
        settings.Load();
        settings.format = format;
        settings.imageDpi = 96;
        ASSERT_TRUE(settings.Save());
    }
    // The parts of the written document under word/media with the extension.
    static int MediaParts(const DocxPackage& package, const char* extension)
    {
        int count = 0;
        // Tries the numbers 1 to 49 and tolerates gaps. A part with a higher number would not be
        // counted, which is ample for the five pictures written here.
        for (int number = 1; number < 50; ++number)
            if (package.Has(CString(FormatString("word/media/picture%d.%s", number, extension))))
                ++count;
        return count;
    }

    static constexpr unsigned kShowWindowFlag = 0x40; // SWP_SHOWWINDOW
    std::unique_ptr<CPeDiagramFactory> m_factory;
    QMdiArea* m_area = nullptr;
    ToolsPanel* m_panel = nullptr;
    CDialogMultiExport* m_page = nullptr;
    CWordReportServer& m_server = CWordReportServer::Instance();
    WordAutomation m_writer;
    // One path for each document handed to the opener, in order. Its size therefore tells how many
    // documents were written.
    std::vector<QString> m_opened;
};

// The list grows from two entries to four and then to seven, and falls to six once the diagram is
// closed. Refresh is called directly each time, so nothing here depends on the timer.
TEST_F(MultiExportTest, ListsTheImageItsTablesAndTheWindowsAndKeepsTicksByEntry)
{
    using K = MultiExportItem;
    EXPECT_TRUE(m_panel->IsPaneEnabled(ToolsPanel::paneOfficeExport)) << "an image is open";
    m_page->Refresh();
    EXPECT_EQ(ListedKinds(), (Kinds{K::kindInfrared, K::kindImageInfo}));
    // An entry is identified by its kind and its object together; FindEntry gives -1 when there is
    // none.
    EXPECT_NE(m_page->FindEntry({K::kindInfrared, m_document.get()}), -1);
    EXPECT_EQ(m_page->GetEntryText(m_page->FindEntry({K::kindInfrared, m_document.get()})),
              QStringLiteral("Infrared Image 1"));

    // A statistics table per family present: areas only once an area exists.
    Add<AnaPointObj>(QPoint(30, 30));
    AnaProfObj* line = AddLine();
    m_page->Refresh();
    EXPECT_EQ(ListedKinds(),
              (Kinds{K::kindInfrared, K::kindImageInfo, K::kindStatisticsPoints, K::kindStatisticsLines}));
    // The rectangle brings the areas table, and the two windows bring one entry each: 4 + 3 = 7.
    Add<AnaHistObj>(AnaHistObj::KindRect, QRect(5, 5, 30, 20));
    CPeDiagramWindow* diagram = OpenProfile(line);
    PreviewPictureWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    m_page->Refresh();
    EXPECT_EQ(ListedKinds(),
              (Kinds{K::kindInfrared, K::kindImageInfo, K::kindStatisticsPoints, K::kindStatisticsLines,
                     K::kindStatisticsAreas, K::kindDiagram, K::kindPreview}));
    for (int row = 0; row < m_page->GetEntryCount(); ++row)
        EXPECT_TRUE(m_page->IsEntryChecked(row)) << "new entries come ticked";
    // This row number holds only until the next Refresh, which may reorder the rows. That is why
    // the checks after the retitling look at row 0.
    const int diagramRow = m_page->FindEntry({K::kindDiagram, diagram});
    ASSERT_NE(diagramRow, -1);
    EXPECT_EQ(m_page->GetEntryText(diagramRow), diagram->windowTitle());
    EXPECT_EQ(m_page->GetEntryText(m_page->FindEntry({K::kindPreview, preview})), preview->windowTitle());

    // Ticks belong to entries, not rows: a retitled window moves to the top and keeps its tick.
    m_page->SetEntryChecked(diagramRow, false);
    // The leading digit sorts ahead of titles such as "Infrared Image 1".
    diagram->setWindowTitle(QStringLiteral("0 first"));
    // The first refresh moves the entry to row 0; the second must carry the cleared tick over from
    // that new row as well.
    for (int refresh = 0; refresh < 2; ++refresh)
        m_page->Refresh();
    EXPECT_EQ(m_page->GetEntryItem(0), (MultiExportItem{K::kindDiagram, diagram}));
    EXPECT_EQ(m_page->GetEntryText(0), QStringLiteral("0 first"));
    EXPECT_FALSE(m_page->IsEntryChecked(0));
    for (int row = 1; row < m_page->GetEntryCount(); ++row)
        EXPECT_TRUE(m_page->IsEntryChecked(row)) << m_page->GetEntryText(row).toStdString();

    // A closed diagram window leaves the list at the next refresh.
    delete diagram;
    // Until this refresh the page still lists an entry for the deleted window, so the entry must
    // not be looked at in between.
    m_page->Refresh();
    EXPECT_EQ(ListedKinds().count(K::kindDiagram), 0u);
    EXPECT_EQ(m_page->GetEntryCount(), 6);
}

TEST_F(MultiExportTest, WithoutACurrentFrameOnlyTheWindowsAreListed)
{
    AnaProfObj* line = AddLine();
    CPeDiagramWindow* diagram = OpenProfile(line);
    PreviewPictureWindow* preview = OpenPreview();
    // Creating a second document makes it the current one, as the next check confirms. The windows
    // still belong to m_document and are listed all the same. This local document is gone again
    // before TearDown runs.
    ThermoDoc empty; // the program's document now, without a frame
    ASSERT_EQ(GetThermoDocInstance(), &empty);
    ASSERT_EQ(empty.GetCurrentFrame(), -1);
    m_page->Refresh();
    EXPECT_EQ(ListedKinds(), (Kinds{MultiExportItem::kindDiagram, MultiExportItem::kindPreview}));
    EXPECT_NE(m_page->FindEntry({MultiExportItem::kindDiagram, diagram}), -1);
    EXPECT_NE(m_page->FindEntry({MultiExportItem::kindPreview, preview}), -1);
}

TEST_F(MultiExportTest, ABurstOfBusMessagesRefreshesOnceAfterTheTimerAndAResetAtOnce)
{
    // Starts from a known state, with the messages sent by SetUp already dealt with.
    m_page->Refresh();
    ASSERT_FALSE(m_page->IsRefreshPending());
    const int before = m_page->GetEntryCount();
    // Four messages follow, one from each Add and two sent directly. No events are processed in
    // between, so the real timer cannot fire and the test calls its handler itself.
    Add<AnaPointObj>(QPoint(30, 30));
    AddLine();
    m_document->Send(AppMsg::NewCurrentPicture, 0, nullptr);
    m_document->Send(AppMsg::ExportableWindowChanged, 2, nullptr);
    EXPECT_TRUE(m_page->IsRefreshPending());
    EXPECT_EQ(m_page->GetEntryCount(), before) << "nothing is refreshed before the timer fires";
    m_page->OnRefreshTimer();
    EXPECT_FALSE(m_page->IsRefreshPending()) << "the burst is done with one refresh";
    // The first point and the first line each bring a statistics table, so the four messages lead
    // to two new entries.
    EXPECT_EQ(m_page->GetEntryCount(), before + 2);

    // A hidden page does not start the timer; a content reset refreshes at once.
    m_page->hide();
    m_document->Send(AppMsg::ObjectRemoved, 0, nullptr);
    EXPECT_FALSE(m_page->IsRefreshPending());
    // Adds a line and its diagram while the page is hidden, so the list does not know them until
    // the reset.
    OpenProfile(AddLine());
    // The timer handler is not called after this, so the changed list can only come from the reset
    // itself.
    m_document->Send(AppMsg::ContentReset, 0, nullptr);
    EXPECT_EQ(ListedKinds(), Kinds{MultiExportItem::kindDiagram}) << "the image being reset is left out";
}

TEST_F(MultiExportTest, CopyWritesEachTickedEntryIntoANewDocumentAndLeavesTheClipboardAlone)
{
    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    // A marker text; if Copy went through the clipboard, the comparison at the end would fail.
    clipboard->setText(QStringLiteral("the user's text"));
    Add<AnaPointObj>(QPoint(30, 30));
    OpenProfile(AddLine());
    OpenPreview();
    m_page->Refresh();
    // Infrared, image info, points, lines, the diagram and the preview; one left unticked.
    ASSERT_EQ(m_page->GetEntryCount(), 6);
    // Leaves one of the six entries out, so that five pictures also prove that an unticked entry
    // is skipped.
    m_page->SetEntryChecked(m_page->FindEntry({MultiExportItem::kindInfrared, m_document.get()}), false);
    constexpr int ticked = 5;

    // A report format and the number of SVG parts expected for it. The PNG count is five in both
    // cases, because the print format adds five SVG drawings to the PNGs instead of replacing
    // them.
    struct Case
    {
        int format;
        int svgParts;
    };
    // The path is empty when the program is not installed. The PDF check below is then skipped,
    // while the checks on the package still run.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    for (const Case c : {Case{ReportSettings::formatScreen, 0}, Case{ReportSettings::formatPrint, ticked}}) {
        SCOPED_TRACE(c.format);
        SetReportFormat(c.format);
        // Remembered so that exactly one more document is expected from this pass, whatever came
        // before.
        const size_t opened = m_opened.size();
        m_page->OnCopy();
        ASSERT_EQ(m_opened.size(), opened + 1) << m_writer.GetLastError().GetString();
        const DocxPackage package = DocxPackage::ReadFile(CString(m_opened.back()));
        EXPECT_EQ(MediaParts(package, "png"), ticked);
        EXPECT_EQ(MediaParts(package, "svg"), c.svgParts);
        // Decodes each picture, since counting names would not notice an empty or damaged part. It
        // also shows that the numbers run from 1 to 5 without a gap.
        for (int number = 1; number <= ticked; ++number)
            EXPECT_FALSE(
                QImage::fromData(package.Get(CString(FormatString("word/media/picture%d.png", number))))
                    .isNull())
                << number;
        if (c.format != ReportSettings::formatScreen || soffice.isEmpty() || pdfimages.isEmpty())
            continue;
        CString error;
        // Converts the document to PDF and counts the pictures in it, which shows that another
        // program finds all five.
        const CString pdf = m_server.ConvertDocument(CString(m_opened.back()), "pdf",
                                                     CString(m_dir.filePath(QStringLiteral("pdf"))), error);
        ASSERT_FALSE(pdf.IsEmpty()) << error.GetString();
        const QStringList pictures = test::ListPdfPictures(pdfimages, pdf.toQString());
        EXPECT_EQ(pictures.size(), ticked) << pictures.join('\n').toStdString();
    }
    // Both elements exist here, because the ASSERT in the loop ends the test if a pass opened no
    // document.
    EXPECT_NE(m_opened[0], m_opened[1]) << "each Copy writes a new document";
    EXPECT_EQ(clipboard->text(), QStringLiteral("the user's text"));

    // Nothing ticked: nothing written.
    for (int row = 0; row < m_page->GetEntryCount(); ++row)
        m_page->SetEntryChecked(row, false);
    m_page->OnCopy();
    EXPECT_EQ(m_opened.size(), 2u);
}

TEST_F(MultiExportTest, AWriterThatCannotWriteShowsItsReasonAndWritesNothing)
{
    // A plain file stands where the report folder needs a parent folder. No folder can be created
    // below it, whatever rights the user has.
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_server.SetReportFolder(CString(m_dir.filePath(QStringLiteral("file/documents"))));
    m_page->Refresh();
    // Must exist before OnCopy, so that it catches the message box instead of leaving the test
    // waiting for an answer.
    test::NextMessageBox box;
    m_page->OnCopy();
    ASSERT_TRUE(box.seen);
    EXPECT_TRUE(box.text.contains(QStringLiteral("file/documents"))) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("Microsoft Word")));
    EXPECT_TRUE(m_opened.empty());
    EXPECT_FALSE(m_writer.IsDocumentStarted());
    // The panel enables the page while the writer can write, as its last attempt found.
    m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
    EXPECT_FALSE(m_panel->IsPaneEnabled(ToolsPanel::paneOfficeExport));
    // The folder can be created again, but the panel goes by the last attempt. Connect therefore
    // has to succeed first, and the next ContentLoaded lets the panel look again.
    m_server.SetReportFolder(CString(m_dir.filePath(QStringLiteral("documents"))));
    EXPECT_TRUE(m_writer.Connect());
    m_writer.Quit();
    m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
    EXPECT_TRUE(m_panel->IsPaneEnabled(ToolsPanel::paneOfficeExport));
}

} // namespace
} // namespace tessaro
