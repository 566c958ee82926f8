#pragma once
// Fixture of the tests that drive the zoom and connection tools in an image window: the window of
// a sample image with the frame's tool set, a chosen tool made current, and QTest mouse gestures
// at client points of the view.
#include "mousetools/AnaToolSet.h"
#include "document/ThermoViewTestSupport.h"

#include <QContextMenuEvent>
#include <QTest>

namespace tessaro::test {

class ToolWindowFixture : public ImageWindowFixture
{
protected:
    // Opens the sample in a frame whose view is `viewSize` at `zoomPercent` and makes the tool current.
    void OpenWithTool(CommandId toolId, int zoomPercent = 100, QSize viewSize = QSize(300, 220))
    {
        ThermoFrame::SetToolSetFactory([](ThermoFrame&) { return std::make_unique<AnaToolSet>(); });
        OpenImage();
        ASSERT_NE(m_frame->GetToolSet(), nullptr);
        m_view->SetFitToWindow(false);
        m_frame->resize(m_frame->size() - m_view->size() + viewSize);
        QApplication::processEvents();
        Zoom().SetZoomPercent(zoomPercent);
        QApplication::processEvents();
        m_frame->SetCurrentTool(toolId);
        ASSERT_EQ(Tools().GetCurrentTool()->GetToolId(), int(toolId));
    }

    AnaToolSet& Tools() const { return *static_cast<AnaToolSet*>(m_frame->GetToolSet()); }

    // The image pixel under a client point.
    QPoint PixelAt(const QPoint& client) const { return m_view->ViewToImage(m_view->Client2View(client)); }

    void Press(const QPoint& client, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(m_view, button, modifiers, client);
    }
    void Move(const QPoint& client) { QTest::mouseMove(m_view, client); }
    void Release(const QPoint& client, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(m_view, button, modifiers, client);
    }
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(from, Qt::LeftButton, modifiers);
        Move((from + to) / 2);
        Move(to);
        Release(to, Qt::LeftButton, modifiers);
    }
    // A right click as the window system delivers it: the press, the context-menu request, the
    // release.
    void RightClick(const QPoint& client)
    {
        Press(client, Qt::RightButton);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, client, m_view->mapToGlobal(client));
        QApplication::sendEvent(m_view, &menu);
        Release(client, Qt::RightButton);
    }
    // A double click: a click, then the second press delivered as a double click, then its release.
    void DoubleClick(const QPoint& client)
    {
        Press(client);
        Release(client);
        QTest::mouseDClick(m_view, Qt::LeftButton, {}, client);
        Release(client);
    }
    void Key(Qt::Key key) { QTest::keyClick(m_view, key); }
};

} // namespace tessaro::test
