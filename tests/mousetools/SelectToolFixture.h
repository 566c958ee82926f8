/*
 * Plays mouse, wheel and key input on an image view and exposes the resulting tools, objects and
 * undo state. Input positions are image pixels; they are converted with ClientPointOf at each
 * call, so they follow the current zoom and scroll. Events go through sendEvent, which returns
 * only after delivery, so a test can check the outcome on the next line. A context menu opened on
 * the way ends in the player installed by SetUp, which records its entries in the menu fields and
 * chooses none.
 */
#pragma once
// Fixture of the mouse-tool tests: a sample image in a real ThermoFrame and ThermoView with the
// program's tool set, at 100 % zoom, and helpers that play the mouse and the keyboard with image
// pixel positions.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoViewTestSupport.h"
#include "document/UndoManager.h"
#include "mousetools/AnaToolSelect.h"
#include "mousetools/AnaToolSet.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/ModalRunner.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

namespace tessaro::test {

class SelectToolFixture : public ImageWindowFixture
{
protected:
    void SetUp() override
    {
        // Comes before OpenImage so that the frame gets an AnaToolSet, which the unchecked cast in
        // Set() relies on.
        AnaToolSet::RegisterFactory();
        ModalRunner::SetMenuPlayer([this](QMenu& menu, const QPoint&) -> QAction* {
            menuTexts.clear();
            menuCommands.clear();
            for (QAction* action : menu.actions()) {
                menuTexts.push_back(action->isSeparator() ? QString("-") : action->text());
                // Separators get an element here too, so menuCommands[i] belongs to menuTexts[i].
                menuCommands.push_back(CommandDispatcher::GetCommandId(action));
            }
            defaultAction = menu.defaultAction() ? menu.defaultAction()->text() : QString();
            return nullptr;
        });
        OpenImage();
        m_view->SetFitToWindow(false);
        Zoom().SetZoomPercent(100);
        m_view->ScrollToPosition({0, 0});
        m_view->setFocus();
        QApplication::processEvents();
        owner = GetDocumentObjectOwner(*m_document);
        // A fatal failure in SetUp keeps the test body from running with a null owner or tool;
        // TearDown still runs.
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(Tool(), nullptr);
    }

    void TearDown() override
    {
        // The player captures this fixture, so it must not outlive it.
        ModalRunner::SetMenuPlayer({});
        ImageWindowFixture::TearDown();
    }

    AnaToolSet* Set() const { return static_cast<AnaToolSet*>(m_frame->GetToolSet()); }
    // Null while a tool of another class is current.
    AnaToolSelect* Tool() const { return dynamic_cast<AnaToolSelect*>(Set()->GetCurrentTool()); }
    AnalysisObjects& Objects() const { return m_document->GetAnalysisObjects(); }
    UndoManager& Undo() const { return m_document->GetUndoManager(); }

    AnaObject* AddSpot(QPoint at)
    {
        Objects().Add(std::make_unique<AnaPointObj>(owner, -1, at));
        // Relies on the new spot being last in the list; AddArea instead keeps the pointer from
        // before the move.
        return Objects().GetObjects().back();
    }
    AnaObject* AddArea(QRect rect)
    {
        auto area = std::make_unique<AnaHistObj>(owner, -1, 8, rect);
        AnaObject* added = area.get();
        Objects().Add(std::move(area));
        return added;
    }

    // Mouse events at image pixels (their centres in client coordinates).
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint image,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint client = ClientPointOf(image.x(), image.y());
        QMouseEvent event(type, QPointF(client), QPointF(m_view->mapToGlobal(client)), button, buttons,
                          modifiers);
        QApplication::sendEvent(m_view, &event);
    }
    void Press(QPoint image, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, button, button, image, modifiers);
    }
    void MoveTo(QPoint image, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                Qt::MouseButtons buttons = Qt::LeftButton)
    {
        Send(QEvent::MouseMove, Qt::NoButton, buttons, image, modifiers);
    }
    void Release(QPoint image, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons still held after the event, hence none here, while a press
        // includes its own button.
        Send(QEvent::MouseButtonRelease, button, Qt::NoButton, image, modifiers);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              Qt::MouseButton button = Qt::LeftButton)
    {
        Press(from, modifiers, button);
        // The halfway move gives the tool two moves per drag: from (10, 10) to (20, 30) it passes
        // (15, 20).
        MoveTo((from + to) / 2, modifiers, button);
        MoveTo(to, modifiers, button);
        Release(to, modifiers, button);
    }
    // A wheel notch part of `delta` units at the image pixel.
    void Wheel(int delta, QPoint image)
    {
        const QPoint client = ClientPointOf(image.x(), image.y());
        // Qt counts 120 units as one notch of a common wheel, so a delta of 60 is half a notch.
        QWheelEvent event(QPointF(client), QPointF(m_view->mapToGlobal(client)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view, &event);
    }
    bool Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(m_view, &event);
        // True when the view, or a parent widget the key was passed on to, accepted it. No key
        // release is sent.
        return event.isAccepted();
    }

    // Tests one bit, so a state of 3 counts as selected and 1 does not.
    bool IsSelected(const AnaObject* object) const { return (Objects().GetSelectionState(object) & 2) != 0; }

    AnaObjectOwnerThermoDoc* owner = nullptr;
    std::vector<QString> menuTexts;
    std::vector<CommandId> menuCommands;
    QString defaultAction;
};

} // namespace tessaro::test
