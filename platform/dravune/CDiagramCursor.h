#pragma once
// IDiagramCursor and CDiagramCursor: marks on a diagram that the user can drag (a vertical line
// at a position, a band between two values ...). The diagram gives each cursor its plotting field
// and horizontal axis (SetInfo) whenever it lays itself out, asks it to paint before the curves
// (PrePaint) and after them (PostPaint), and the details table lists its GetInfoString rows.
// Cursors are reference counted; the diagram holds a reference to each of its cursors.
#include "platform/dravune/DiagramInterfaces.h"
#include "platform/dravune/RefCount.h"

#include <QCursor>
#include <QPoint>
#include <QRect>

class QPainter;

namespace tessaro {

class IAxis;
class IDiagramColorer;

class IDiagramCursor : public IRefCounterT<>
{
public:
    // The plotting field and the horizontal axis (null: the diagram is not laid out).
    virtual void SetInfo(const QRect& infoRect, const IAxis* axis) = 0;
    // True when point grabs the cursor; *shape (when given) receives the mouse cursor to show.
    virtual bool HitTest(const QPoint& point, QCursor* shape) = 0;
    virtual bool IsMovable() = 0;
    virtual void BeginMove(const QPoint& point) = 0;
    virtual void Move(const QPoint& point) = 0;
    virtual void OnMoveEnd() = 0;
    // What painting the cursor covers (to repaint when it moves).
    virtual QRect GetPaintRect() = 0;
    virtual void PrePaint(QPainter& painter) = 0;
    virtual void PostPaint(QPainter& painter) = 0;
    // Row row of the cursor's lines in the details table; false past the last.
    virtual bool GetInfoString(int row, CString& name, CString& value, ColorRef& colour) = 0;
};

// A vertical line at a position on the horizontal axis, with its label above the field. The
// position snaps to the data positions of the main curve (IAxis::SnapToData) unless told not to.
class CDiagramCursor : public IDiagramCursor
{
public:
    explicit CDiagramCursor(const IDiagramColorer& colorer);

    void SetInfo(const QRect& infoRect, const IAxis* axis) override;
    // Within the colorer's DPI / 48 pixels (2 at 96 dpi) of the line: Qt::SizeHorCursor.
    bool HitTest(const QPoint& point, QCursor* shape) override;
    bool IsMovable() override { return true; }
    void BeginMove(const QPoint& point) override {}
    // The position becomes I2Position of the point's x.
    void Move(const QPoint& point) override;
    void OnMoveEnd() override {}
    QRect GetPaintRect() override;
    void PrePaint(QPainter& painter) override {}
    void PostPaint(QPainter& painter) override;
    bool GetInfoString(int row, CString& name, CString& value, ColorRef& colour) override { return false; }

    virtual void SetPosition(double position) { m_position = position; }
    virtual double GetPosition() const { return m_position; }
    virtual ColorRef GetColor();
    virtual CString GetLabel() { return CString(); }
    // Pixel x of a position: the axis mapping, rounded.
    virtual int Position2I(double position, const IAxis& axis);
    // Position at a pixel x: the axis value, snapped to the data when snapping is on.
    virtual double I2Position(int pixel, const IAxis& axis);

    void SetSnapToData(bool snap) { m_snap = snap; }
    const QRect& GetInfoRect() const { return m_infoRect; }
    const IAxis* GetAxis() const { return m_axis; }
    const IDiagramColorer& GetColorer() const { return m_colorer; }
    // Pixel x of the cursor line, or INT_MIN without axis.
    int GetPixel();

private:
    const IDiagramColorer& m_colorer;
    QRect m_infoRect;
    const IAxis* m_axis = nullptr;
    double m_position = 0.0;
    bool m_snap = true;
};

} // namespace tessaro
