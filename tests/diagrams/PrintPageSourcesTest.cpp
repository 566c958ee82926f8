// The printed image page with the windows above the document: the image information grid of the
// tools panel (left out while the panel is hidden), the spots list of the analysis-objects pane,
// and the profile and histogram diagrams of the first line and area, in a main frame that shows
// the image.
#include "panes/MainFrameFixture.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageTypes.h"
#include "app/MainFrameDocking.h"
#include "common/TestData.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/PrintPageSources.h"
#include "document/PrintedPageSupport.h"
#include "document/ThermoDocPrintContent.h"
#include "document/ThermoDrawer.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "platform/norvaly/CThermo.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QPrinter>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

class PrintPageSourcesTest : public test::MainFrameFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the main frame searched for its MDI area below comes
        // from it.
        test::MainFrameFixture::SetUp();
        m_document = std::make_unique<ThermoDoc>();
        ASSERT_TRUE(m_document->OnOpenDocument(CString(test::SamplePath("circuit-board.irt"))));
        // The panes follow the document as after a real open.
        m_document->Send(AppMsg::ContentLoading, 0, nullptr);
        m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
        auto* area = m_frame->findChild<QMdiArea*>();
        ASSERT_NE(area, nullptr);
        auto frame = std::make_unique<ThermoFrame>();
        ThermoFrame* frameRaw = frame.get();
        // The MDI area takes ownership of the frame here, so release gives it up and frameRaw
        // serves from then on.
        area->addSubWindow(frame.release());
        auto view = std::make_unique<ThermoView>();
        // Kept before the view is moved into the frame, which holds it from then on; m_view only
        // refers to it.
        m_view = view.get();
        m_document->AddView(m_view);
        frameRaw->InsertView(std::move(view));
        frameRaw->InitialUpdateFrame(m_document.get(), true);
        // ExportImageInformation gives nothing for a hidden panel, so the tests start from a shown
        // one.
        ToolsPane()->show();
        QApplication::processEvents();
    }

    QDockWidget* ToolsPane() const
    {
        return m_frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneToolsPanel);
    }

    // A spot, a line and an area on the image, as the program places them.
    void AddObjects()
    {
        // The objects are placed by fractions of the image size, so they fit inside whatever the
        // sample measures: the area, for one, runs from 1/2 to 5/6 of the width and from 1/2 to
        // 3/4 of the height.
        const QSize size = m_document->GetThermo(false)->GetImageRect().size();
        AnaObjectOwner* owner = GetDocumentObjectOwner(*m_document);
        AnalysisObjects& objects = m_document->GetAnalysisObjects();
        std::vector<AnaObject*> added;
        const auto add = [&](std::unique_ptr<AnaObject> object) {
            AnaObject* raw = object.get();
            added.push_back(raw);
            objects.Add(std::move(object));
            // Sent once the document holds the object, and with the raw pointer, because the move
            // has emptied object.
            m_document->Send<AppMsg::ObjectAdded>(0, raw, m_document.get());
        };
        add(std::make_unique<AnaPointObj>(owner, -1, QPoint(size.width() / 3, size.height() / 3)));
        add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                         std::vector<QPoint>{{size.width() / 10, size.height() / 2},
                                                             {9 * size.width() / 10, size.height() / 3}}));
        add(std::make_unique<AnaHistObj>(
            owner, -1, AnaHistObj::KindRect,
            QRect(size.width() / 2, size.height() / 2, size.width() / 3, size.height() / 4)));
        ObjectsUpdateArea everything;
        everything.full = true;
        m_document->UpdateObjects(everything, added);
        // Sent again after the objects are updated, so that the panes, which follow this message,
        // take in the new objects.
        m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
        QApplication::processEvents();
    }

    CPeDiagramFactory m_factory;
    ThermoView* m_view = nullptr;
};

TEST_F(PrintPageSourcesTest, ThePageHoldsThePictureTheGridsAndTheDiagramsOfTheObjects)
{
    AddObjects();
    ASSERT_NE(ThermoDocPrintSources::GetInstance(), nullptr);
    PrintPageSources sources;
    ThermoDocPrintSources::GridPicture information;
    // Both grids are exported at the same 96 DPI as the content and the drawer, so their sizes can
    // be added to the picture's in pixels.
    ASSERT_TRUE(sources.ExportImageInformation(*m_document, DpiSource{96}, nullptr, information));
    ThermoDocPrintSources::GridPicture spots;
    ASSERT_TRUE(sources.ExportObjectList(*m_document, DpiSource{96}, nullptr, spots));
    auto* pane = qobject_cast<CAnalysisView*>(
        m_frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneAnalysisObjects));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetSpotsView()->GetRowCount(), 1) << "the spot is listed in the exported grid";

    ThermoDocPrintContent content(DpiSource{96}, *m_document);
    ThermoDrawerStandard drawer(*m_document, DpiSource{96}, ThermoDrawerStandard::LayoutStandardZoom,
                                Qt::white);
    QRect picture;
    // Called for the rectangle it leaves in picture, from which the expected page size is worked
    // out below.
    drawer.Draw(picture, nullptr, true);
    const QRect measured = content.Measure();
    const int gap = content.GetGap();
    // The grids stand one above the other beside the picture, so the wider of the two sets the
    // width of their column.
    EXPECT_EQ(measured.width(),
              picture.width() + gap + std::max(information.picture.width(), spots.picture.width()));
    // Two diagrams below the picture, each at least as high as the standard diagram's share.
    const int diagramHeight =
        information.picture.height() + gap + spots.picture.height() > picture.height()
            ? picture.width() * ThermoDocPrintContent::DiagramHeight96 / ThermoDocPrintContent::DiagramWidth96
            : ThermoDocPrintContent::DiagramHeight96;
    // QRect::bottom is the last row inside the rectangle, hence the + 1. With a bottom of 239, a
    // gap of 10 and diagrams 100 high, the picture's column ends at 240 + 2 * 110 = 460; the
    // grids' column sets the height if it is taller. When the grids outgrow the picture, a diagram
    // takes the picture's width and its height follows from the standard proportions.
    EXPECT_EQ(measured.height(), std::max(picture.bottom() + 1 + 2 * (gap + diagramHeight),
                                          information.picture.height() + gap + spots.picture.height()));

    // The printed page: one page, the picture's name at the top, the diagrams' texts in it.
    QTemporaryDir folder;
    const QString pdf = folder.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(m_view->PrintTo(printer));
    // Picture, grids and diagrams have to fit together on a single page, not run on to a second.
    EXPECT_EQ(test::PdfPageCount(pdf), 1);
    const QString text = test::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("circuit-board.irt"))) << qPrintable(text);
}

TEST_F(PrintPageSourcesTest, HiddenToolsPanelLeavesTheInformationOutAndDiagramsNeedTheirKindOfObject)
{
    AddObjects();
    PrintPageSources sources;
    ThermoDocPrintSources::GridPicture information;
    // Hidden only after the objects are in place, so the refusal comes from the panel's state
    // alone.
    ToolsPane()->hide();
    EXPECT_FALSE(sources.ExportImageInformation(*m_document, DpiSource{96}, nullptr, information));

    AnalysisObjects& objects = m_document->GetAnalysisObjects();
    AnaObject* line =
        objects.FindFirst([](const AnaObject* o) { return GetAnaObjectFamily(o) == AnaFamilyLine; });
    AnaObject* area =
        objects.FindFirst([](const AnaObject* o) { return GetAnaObjectFamily(o) == AnaFamilyArea; });
    // Both search results are dereferenced below, so a missing object has to stop the test here.
    ASSERT_NE(line, nullptr);
    ASSERT_NE(area, nullptr);
    EXPECT_NE(sources.CreateDiagram(ThermoDocPrintSources::DiagramProfile, *line, *m_document, DpiSource{96}),
              nullptr);
    EXPECT_NE(
        sources.CreateDiagram(ThermoDocPrintSources::DiagramHistogram, *area, *m_document, DpiSource{96}),
        nullptr);
    // This same area has just made a histogram, so only the mismatch between diagram kind and
    // object family leads to null.
    EXPECT_EQ(sources.CreateDiagram(ThermoDocPrintSources::DiagramProfile, *area, *m_document, DpiSource{96}),
              nullptr);
}

} // namespace
} // namespace tessaro
