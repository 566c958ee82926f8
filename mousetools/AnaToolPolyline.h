#pragma once
// AnaToolPolyline: the tools whose objects are built from points placed with the left button:
// the profile lines (free 30, horizontal 31, vertical 32, polyline 33) and, through its
// subclasses, arrows, rulers, measure lines and angles, areas, drawing boxes and the clip
// rectangle.
//
// The first press adds the object with its second point still on the first and drags that point;
// a release that leaves the object degenerate (all points equal, or an area below 2 pixels) keeps
// it under construction, and the next press adds a point to it. The first release with a real
// shape completes the object: it is measured, announced, labelled and recorded as created for
// undo. In point mode 4 (polylines, polygons, arrows, measure angles) every further press adds a
// point, recorded as a change for undo, until the object can finish or the tool is left; in any
// other mode the object is finished at its first completion. Escape removes an object whose first
// segment is not done yet; leaving the tool removes a degenerate one and keeps any other.
#include "analysis/ObjectsUpdateArea.h"
#include "mousetools/AnaToolObject.h"

namespace tessaro {

class AnaToolPolyline : public AnaToolObject
{
public:
    // Every further click adds a point.
    static constexpr int PointModeOpen = 4;
    // The object is complete after its first segment.
    static constexpr int PointModeSegment = 3;

    // A profile-line tool: the kind it creates (3, 4, 5 or 6) is also its point mode.
    explicit AnaToolPolyline(int kind);

    int GetToolId() const override;
    int GetKind() const { return m_kind; }
    std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint) override;

    // Whether the object under construction is complete after a point was placed.
    virtual bool CanFinish() const;
    // Cancels the construction when the object under construction is degenerate.
    virtual void CancelOnAttribute();

    void OnActivate(bool activated) override;
    void Cancel() override;
    void OnLeftButtonDown(unsigned keyFlags, const QPoint& client) override;
    void OnPointerMove(unsigned keyFlags, const QPoint& client) override;
    void OnLeftButtonUp(unsigned keyFlags, const QPoint& client) override;

    // The grip being placed (0: none) and whether the object was completed once.
    int GetPlacedPoint() const { return m_point; }
    bool IsFirstSegmentDone() const { return m_firstSegmentDone; }

protected:
    AnaToolPolyline(int kind, int pointMode);

    // Appends the view point to the object under construction and makes it the grip being placed.
    void AddPoint(const QPoint& viewPoint);
    // Makes the grip the one being placed, from where the object shows it or from a view point.
    void PlacePoint(int handle);
    void PlacePoint(int handle, const QPoint& viewPosition);
    int GetPointMode() const { return m_pointMode; }
    // The number of points of the object under construction (0 without one).
    int PointCount() const;
    // Whether the image point lies on the current image.
    bool IsInImage(const QPoint& imagePoint) const;

private:
    void Complete();
    void CommitFurtherPoint();

    int m_kind;
    int m_point = 0;
    QPoint m_pointPosition;
    // Passed to every new profile line; never switched on by the tool.
    bool m_onImageProfile = false;
    int m_pointMode;
    bool m_firstSegmentDone = false;
    // The object's area before the current step.
    ObjectsUpdateArea m_startArea;
};

} // namespace tessaro
