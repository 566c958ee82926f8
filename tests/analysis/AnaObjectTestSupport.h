/*
 * Lets objects be tested without a window or a document. One class plays both the owner and its
 * view, so coordinates, resolution and messages that an object asks for are answered in one place,
 * with simple arithmetic that a test can check by hand. Tests set its public fields beforehand or
 * read from them what objects reported. The box class goes through the same registry as the real
 * classes, so records can be saved and loaded with it by key.
 */
#pragma once
// Test support of the analysis objects: an owner that converts image to view coordinates by a
// whole zoom factor and records what objects ask of it, an object class registered under a kind
// of its own (kind 7 has no class of the program), and a recorder of the event log's warnings.
#include "analysis/AnaObject.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/GraphicRepository.h"
#include "app/LogRecorder.h"
#include "app/SystemLog.h"
#include "filters/FilterWorkspace.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ImageTransform.h"

#include <QPainter>
#include <QWidget>

#include <utility>
#include <vector>

namespace tessaro::test {

// Answers most requests with a null or neutral value. Only posted messages, object updates and the
// modified count are recorded; labels, deletion and change areas have no effect here.
class TestObjectOwner : public AnaObjectOwner, public AnaObjectView
{
public:
    // The zoom is used as a divisor and must not be zero. Objects keep a pointer to their owner,
    // so a test declares the owner before its objects.
    explicit TestObjectOwner(int zoom = 1, QSize imageSize = QSize(64, 48))
        : m_zoom(zoom), m_imageSize(imageSize)
    {
        m_transform.SetImageSize(imageSize.width(), imageSize.height());
        // Keeps the image transform at the same scale as the conversions below, which multiply by
        // the zoom directly.
        m_transform.SetScale(zoom, 1);
    }

    CThermo* GetThermo() override { return nullptr; }
    FilterWorkspace* GetFilterWorkspace() override { return &m_workspace; }
    AnaFilter* GetImageEmissivityFilter() override { return nullptr; }
    int GetPixelValueMode() override { return 0; }
    const CReferenceTemperature* GetReferenceTemperature() override { return nullptr; }
    void SetReferenceTemperature(const CReferenceTemperature&) override {}
    const std::vector<AnaObject*>& GetObjects() override { return objects; }
    void LinkLabel(AnaObject*, AnaObject*) override {}
    AnaObject* FindLabel(const AnaObject*) override { return nullptr; }
    AnaObject* GetLabeledObject(const AnaObject*) override { return nullptr; }
    bool IsLabelOf(const AnaObject*, const AnaObject*) override { return false; }
    AnaObjectView* GetView() override { return this; }
    const ImageTransform& GetImageTransform() override { return m_transform; }
    DpiSource GetDpiSource() override { return dpi; }
    bool IsLiveImage() override { return false; }
    double GetZoomFactor() override { return m_zoom; }
    double GetStandardZoomFactor() override { return 1.0; }
    QRect ImageToViewRect(const QRect& rect) override
    {
        // Scales corner and size, not both corners: at zoom 2, (10, 10, 5, 5) becomes (20, 20, 10,
        // 10), which covers all view pixels of the last image pixel.
        return QRect(rect.topLeft() * m_zoom, rect.size() * m_zoom);
    }
    QPoint ImageToView(const QPoint& point) override { return point * m_zoom; }
    QRect ViewToImageRect(const QRect& rect) override
    {
        // Qt rounds when it divides a point or size, whereas ViewToImage below cuts off: at zoom
        // 2, view 5 gives 3 here and 2 there.
        return QRect(rect.topLeft() / m_zoom, rect.size() / m_zoom);
    }
    QPoint ViewToImage(const QPoint& point) override
    {
        return QPoint(point.x() / m_zoom, point.y() / m_zoom);
    }
    QPoint ViewToImagePixel(const QPoint& point) override
    {
        // Takes off the half pixel that ImageToViewPixel adds, so the two reverse each other: at
        // zoom 2, pixel 2 maps to view 5, and (5 - 1) / 2 is 2 again.
        return ViewToImage(point - QPoint(m_zoom / 2, m_zoom / 2));
    }
    QPoint ImageToViewPixel(const QPoint& point) override
    {
        return point * m_zoom + QPoint(m_zoom / 2, m_zoom / 2);
    }
    void GetPaletteRange(double& minimum, double& maximum) override
    {
        minimum = 0.0;
        maximum = 100.0;
    }
    PalScale* GetPalScale() override { return nullptr; }
    ObjectsUpdateArea BeginChange(AnaObject*) override { return ObjectsUpdateArea(); }
    void EndChange(const ObjectsUpdateArea&, bool, AnaObject*, int) override {}
    void DeleteObjects(const std::vector<AnaObject*>&) override {}
    void ApplyCorrectParameters(AnaObject*, const CCorrectParameterSet&) override {}
    void PostObjectMessage(int number, int param, AnaObject* object) override
    {
        // The object is not kept, so messages of several objects cannot be told apart by the list.
        posted.push_back({number, param});
        (void)object;
    }
    void SetModified() override { ++modified; }
    CCoordinateSystem* GetCoordinateSystem() override { return coordinateSystem; }

    // AnaObjectView.
    QWidget* GetWindow() override { return nullptr; }
    QSize GetImageViewSize() override { return m_imageSize * m_zoom; }
    void UpdateObject(AnaObject* object, bool) override { updated.push_back(object); }

    std::vector<AnaObject*> objects;
    std::vector<std::pair<int, int>> posted; // number, param
    std::vector<AnaObject*> updated;
    int modified = 0;
    DpiSource dpi;
    CCoordinateSystem* coordinateSystem = nullptr; // null: pixels

private:
    int m_zoom;
    QSize m_imageSize;
    ImageTransform m_transform{64, 48};
    FilterWorkspace m_workspace;
};

// An object of kind 7 ("test_box") over a rectangle with `handles` handles at its corners, which
// stores one key of its own ("box_note") and takes connections from any object.
class TestBoxObject : public AnaObject
{
public:
    static constexpr int Kind = 7;
    static constexpr const char* Key = "test_box";

    // The constructor used when the registry creates a box, for instance on loading a record. It
    // takes the kind from the class record and leaves the number of handles at its default.
    TestBoxObject(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
        : AnaObject(info, owner, index)
    {}
    TestBoxObject(AnaObjectOwner* owner, int index, const QRect& rect, int handles = 2)
        : AnaObject(owner, index, Kind, rect), m_handles(handles)
    {}

    int GetHandleCount() const override { return m_handles; }
    QPoint GetHandlePosition(int n) const override
    {
        const QRect rect = GetRect();
        // Handles count from 1. QRect::bottomRight is the last pixel inside, so one is added to
        // reach the outer corner: (10, 10, 5, 5) ends at (14, 14), and its handle sits at (15, 15)
        // before zooming.
        return ImageToView(n == 1 ? rect.topLeft() : rect.bottomRight() + QPoint(1, 1));
    }
    void Paint(QPainter& painter, int, bool) const override
    {
        const QRect view = ImageToViewRect(GetAnaObjectBoundingRect(*this));
        DrawContourRectangle(painter, GetDpi(), GetZoomRatio(), view);
        painter.drawRect(view);
    }
    // Changes this object's list only. For a link in both directions, the other object has to be
    // connected as well.
    bool Connect(AnaObject* other, bool connect) override { return SetConnected(other, connect); }
    void SaveBody(IOStream& out) const override
    {
        // The base goes first, because the tests expect its keys ahead of "box_note".
        AnaObject::SaveBody(out);
        out.WriteStr("box_note", note);
    }
    bool LoadKey(IIStream& in, const CString& key) override
    {
        // True means that the key was known and its value consumed. All other keys go to the base,
        // which reads the index, the hidden state and the attachments.
        if (key == "box_note") {
            note = in.ReadStr();
            return true;
        }
        return AnaObject::LoadKey(in, key);
    }

    CString note;

private:
    int m_handles = 2;
};

// The test class's record, registered like the program's classes (one per test program).
inline AnaObjectClassInfoImpl<TestBoxObject> s_testBoxInfo(TestBoxObject::Key, TestBoxObject::Kind, nullptr);

// The event log's warnings (and errors) while it lives.
using WarningRecorder = LogRecorder;

} // namespace tessaro::test
