#pragma once
// AnaToolSelect::Drag: what a left drag of the selection tool does, one object per drag, chosen
// at the press (AnaToolSelect::MakeDrag):
// - MoveDrag moves the selected objects that allow it (a label that moves with its object is
//   moved once, with it);
// - ReshapeDrag drags a grip of one object, its label placed at it again;
// - CopyDrag makes a connected copy of the pressed object at the press and moves it;
// - BandDrag pulls a rubber band over empty space and selects what it covers.
// Each follows the pointer (Move) and at the release (Finish) commits with one undo record (a copy
// adds the record of its label), or, when the drag was cancelled (Escape moves it back to where
// it started first) or ends where it started, puts everything back and records nothing.
// The drags live as long as the left gesture and reach the tool's own state.
#include "mousetools/AnaToolSelect.h"

#include <QPoint>

#include <vector>

namespace tessaro {

class AnaToolSelect::Drag
{
public:
    explicit Drag(AnaToolSelect& tool) : m_tool(tool) {}
    virtual ~Drag() = default;
    Drag(const Drag&) = delete;
    Drag& operator=(const Drag&) = delete;

    // Runs once at the press, after the drag was chosen.
    virtual void Begin() {}
    // The pointer is at the view point.
    virtual void Move(const QPoint& view) = 0;
    // The release at the view point.
    virtual void Finish(const QPoint& view) = 0;

protected:
    AnaToolGesture& Left() { return m_tool.m_gestures[GestureLeft]; }

    AnaToolSelect& m_tool;
};

// Moving, reshaping and copying share how the objects follow the pointer and are committed.
class AnaToolSelect::ObjectsDrag : public Drag
{
public:
    using Drag::Drag;
    void Begin() override;
    void Move(const QPoint& view) override;
    void Finish(const QPoint& view) override;

protected:
    // Brings the objects to the view point; true when one of them moved or changed shape.
    virtual bool Shift(const std::vector<AnaObject*>& moving, const QPoint& view) = 0;
    // The undo record: begun at the press, ended at a committing release or dropped.
    virtual void BeginRecord(const std::vector<AnaObject*>& moving);
    virtual void EndRecord(const std::vector<AnaObject*>& moving, bool moved);
    virtual void PutBack();
};

class AnaToolSelect::MoveDrag : public ObjectsDrag
{
public:
    using ObjectsDrag::ObjectsDrag;

protected:
    bool Shift(const std::vector<AnaObject*>& moving, const QPoint& view) override;
};

class AnaToolSelect::ReshapeDrag : public ObjectsDrag
{
public:
    using ObjectsDrag::ObjectsDrag;
    void Begin() override;

protected:
    bool Shift(const std::vector<AnaObject*>& moving, const QPoint& view) override;
};

class AnaToolSelect::CopyDrag : public MoveDrag
{
public:
    using MoveDrag::MoveDrag;
    // Adds a connected copy of the gesture's object, current and alone selected, which the drag
    // moves; false (nothing changed) when the object cannot be copied.
    bool MakeCopy();

protected:
    void BeginRecord(const std::vector<AnaObject*>& moving) override;
    void EndRecord(const std::vector<AnaObject*>& moving, bool moved) override;
    void PutBack() override;
};

class AnaToolSelect::BandDrag : public Drag
{
public:
    using Drag::Drag;
    void Begin() override;
    void Move(const QPoint& view) override;
    void Finish(const QPoint& view) override;
};

} // namespace tessaro
