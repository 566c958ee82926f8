// The connection tool in an image window: a left drag from one object to another links them,
// announces both and marks the document modified without an undo record; everything else links
// nothing.
#include "ToolWindowTestSupport.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "mousetools/AnaToolDelta.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "common/QtPrinters.h"
#include "document/UndoManager.h"

#include <QContextMenuEvent>

#include <gmock/gmock.h>

#include <utility>
#include <vector>

namespace tessaro {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The link announcements (message 37) of one document: parameter and object.
class LinkLog : public AppMessageSubscriber
{
public:
    // Listens from construction on, so a log must be created before the gesture it is to record
    // and after any linking it should ignore.
    explicit LinkLog(ThermoDoc& document) : AppMessageSubscriber(AppMessageList::Last), m_document(document)
    {
        SetEnabled(1);
    }
    void OnAppMessage(const AppMessage& message) override
    {
        // Messages of other documents are dropped. The cast compares the sender with the
        // document's own AppMessageSender base, whose address may differ from that of the
        // document.
        if (message.type == AppMsg::ObjectsLinked &&
            message.sender == static_cast<AppMessageSender*>(&m_document))
            entries.emplace_back(message.param, message.DataOf<AppMsg::ObjectsLinked>());
    }
    // Kept in order of arrival: parameter 0 comes with the object the drag started on, 1 with the
    // one it ended on.
    std::vector<std::pair<int, AnaObject*>> entries;

private:
    ThermoDoc& m_document;
};

class AnaToolDeltaTest : public test::ToolWindowFixture
{
protected:
    void SetUp() override
    {
        OpenWithTool(ID_TOOL_CONNECTION, 100, QSize(400, 300));
        AnaObjectOwner* owner = GetDocumentObjectOwner(*m_document);
        ASSERT_NE(owner, nullptr);
        m_spotA = Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(40, 40)));
        m_spotB = Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(200, 150)));
        m_line = Add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                                  std::vector<QPoint>{{40, 200}, {200, 200}}));
        // Cleared only after the objects are added, so that a modified flag seen later comes from
        // the gesture under test. The undo count is taken at the same point as a baseline.
        m_document->SetModifiedFlag(false);
        m_undoCount = m_document->GetUndoManager().GetUndoCount();
    }

    // Hands ownership to the document and returns a plain pointer for the tests. The pointer is
    // taken first because the unique_ptr is empty after the move.
    AnaObject* Add(std::unique_ptr<AnaObject> object)
    {
        AnaObject* raw = object.get();
        m_document->GetAnalysisObjects().Add(std::move(object));
        return raw;
    }

    enum Place
    {
        SpotA,
        SpotB,
        Line,
        EmptySpace
    };
    QPoint PointOf(Place place) const
    {
        return place == SpotA   ? At(m_spotA)
               : place == SpotB ? At(m_spotB)
               : place == Line  ? At(m_line)
                                : Empty();
    }

    // The cast holds only while the connection tool is current, so the context menu test, which
    // switches tools, asks for the tool id instead.
    AnaToolDelta& Tool() const { return static_cast<AnaToolDelta&>(*Tools().GetCurrentTool()); }
    // Anchors are in view coordinates while mouse events need client coordinates.
    QPoint At(const AnaObject* object) const { return m_view->View2Client(object->GetAnchorPoint()); }
    // Far from both spots, at (40, 40) and (200, 150), and from the line at y = 200.
    QPoint Empty() const { return ClientPointOf(120, 100); }

    AnaObject* m_spotA = nullptr;
    AnaObject* m_spotB = nullptr;
    AnaObject* m_line = nullptr;
    std::size_t m_undoCount = 0;
};

TEST_F(AnaToolDeltaTest, DraggingFromOneObjectToAnotherLinksThemWithoutAnUndoRecord)
{
    LinkLog log(*m_document);
    // Remembered before the press, because linking must not change which object is current.
    AnaObject* current = m_document->GetAnalysisObjects().GetCurrentObject();
    Press(At(m_spotA));
    ASSERT_TRUE(m_view->HasSelectionBand());
    EXPECT_EQ(m_view->GetSelectionBandType(), 1);
    // The line starts at the object's anchor and follows the pointer.
    EXPECT_EQ(m_view->GetSelectionBand().topLeft(), m_spotA->GetAnchorPoint());
    Move(Empty());
    EXPECT_EQ(m_view->GetSelectionBand().topLeft(), m_spotA->GetAnchorPoint());
    // The band is kept in view coordinates, so the pointer position is converted back before
    // comparing.
    EXPECT_EQ(m_view->GetSelectionBand().bottomRight(), m_view->Client2View(Empty()));
    Move(At(m_spotB));
    Release(At(m_spotB));

    EXPECT_FALSE(m_view->HasSelectionBand());
    EXPECT_TRUE(IsConnectedTo(m_spotA, m_spotB));
    // The link has a direction: it leads from the object the drag started on to the one it ended
    // on, and not back.
    EXPECT_FALSE(IsConnectedTo(m_spotB, m_spotA));
    EXPECT_THAT(log.entries, ElementsAre(Pair(0, m_spotA), Pair(1, m_spotB)));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(m_document->GetUndoManager().GetUndoCount(), m_undoCount);
    // The selection is left as it was.
    EXPECT_EQ(m_document->GetAnalysisObjects().GetCurrentObject(), current);
}

TEST_F(AnaToolDeltaTest, GesturesThatLinkNothing)
{
    enum Prelink
    {
        None,
        AToB,
        BToA
    };
    struct Case
    {
        const char* name;
        Prelink prelink;
        Place from;
        Place to;
    };
    const Case cases[] = {
        {"ToItself", None, SpotA, SpotA},
        {"AlreadyLinked", AToB, SpotA, SpotB},
        {"AlreadyLinkedTheOtherWay", BToA, SpotA, SpotB},
        {"ToEmptySpace", None, SpotA, EmptySpace},
        {"FromEmptySpace", None, EmptySpace, SpotB},
        // A spot keeps links to spots only.
        {"SpotToLine", None, SpotA, Line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on the same three objects, so links left by the previous case are removed
        // first.
        for (AnaObject* object : {m_spotA, m_spotB, m_line})
            object->SetConnected(nullptr, false);
        if (c.prelink == AToB) {
            ASSERT_TRUE(m_spotA->Connect(m_spotB, true));
        }
        if (c.prelink == BToA) {
            ASSERT_TRUE(m_spotB->Connect(m_spotA, true));
        }
        // Reset after the links are prepared, and the log is created after that too, so the
        // preparation cannot be mistaken for an effect of the drag.
        m_document->SetModifiedFlag(false);
        LinkLog log(*m_document);

        Drag(PointOf(c.from), PointOf(c.to));

        EXPECT_TRUE(log.entries.empty());
        EXPECT_FALSE(m_document->IsModified());
        // The prepared link must be the only one left. With B already linked to A, a drag from A
        // to B adds nothing: A stays at 0 connections and B at 1.
        EXPECT_EQ(m_spotA->GetConnections().size(), c.prelink == AToB ? 1u : 0u);
        EXPECT_EQ(m_spotB->GetConnections().size(), c.prelink == BToA ? 1u : 0u);
        EXPECT_TRUE(m_line->GetConnections().empty());
        EXPECT_FALSE(m_view->HasSelectionBand());
    }
}

TEST_F(AnaToolDeltaTest, EscapeDuringTheDragEndsItWithoutLinking)
{
    LinkLog log(*m_document);
    Press(At(m_spotA));
    Move(At(m_spotB));
    // Pressed while the button is still down over the second spot. The release that follows would
    // otherwise complete the link.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(m_view->HasSelectionBand());
    Release(At(m_spotB));
    EXPECT_FALSE(AreConnected(m_spotA, m_spotB));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(AnaToolDeltaTest, LosingThePointerEndsTheLinkLine)
{
    Press(At(m_spotA));
    Move(Empty());
    ASSERT_TRUE(m_view->HasSelectionBand());
    // Sent straight to the view to imitate losing the mouse grab in mid-drag, when no release has
    // arrived to end the gesture.
    QEvent ungrab(QEvent::UngrabMouse);
    QApplication::sendEvent(m_view, &ungrab);
    EXPECT_FALSE(m_view->HasSelectionBand());
    EXPECT_FALSE(Tool().GetGesture(AnaToolSelect::GestureLeft).active);
    // A release arriving after the gesture has ended must have no effect.
    Release(Empty());
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(AnaToolDeltaTest, TheContextMenuReturnsToTheSelectionTool)
{
    // The event carries the same point twice, in client and in global coordinates.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, At(m_spotA), m_view->mapToGlobal(At(m_spotA)));
    QApplication::sendEvent(m_view, &menu);
    EXPECT_EQ(Tools().GetCurrentTool()->GetToolId(), int(ID_TOOL_SELECTION));
}

} // namespace
} // namespace tessaro
