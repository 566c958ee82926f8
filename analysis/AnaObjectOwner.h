#pragma once
// AnaObjectOwner: everything outside itself that an analysis object reaches: the current
// thermogram, the image's filters, the reference temperature, the other objects and their label
// links, the view and its coordinate conversions, the palette range, the change protocol and the
// application bus. The same object class therefore works inside a document, inside a read-only
// statistics copy and inside a probed copy that automation measures.
//
// AnaObjectView: the object's handle on the window that shows it.
//
// Coordinates: image coordinates are thermogram pixels; view coordinates are the zoomed image
// plane of the owner's view (the image's top-left at the origin). The pixel variants of the
// conversions refer to pixel centres.
//
// Owners are destroyed through their concrete type (no virtual destructor here). User-interface
// thread only.
#include "analysis/ObjectsUpdateArea.h"
#include "platform/dravune/DpiSource.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

class QWidget;

namespace tessaro {

class AnaFilter;
class AnaObject;
class CCoordinateSystem;
class CCorrectParameterSet;
class CThermo;
class ImageTransform;
class PalScale;
class PixelMask;
struct CReferenceTemperature;
struct FilterWorkspace;

class AnaObjectView
{
public:
    // The view window, or null when there is none.
    virtual QWidget* GetWindow() = 0;
    // Width and height of the image rectangle in view units.
    virtual QSize GetImageViewSize() = 0;
    // Redraws the object's area (with `redrawNow` at once); nothing without a view window.
    virtual void UpdateObject(AnaObject* object, bool redrawNow) = 0;

protected:
    ~AnaObjectView() = default;
};

class AnaObjectOwner
{
public:
    // The current thermogram, or null.
    virtual CThermo* GetThermo() = 0;
    // The work buffers every filter list of this owner is bound to; the same for every call and
    // alive as long as the owner.
    virtual FilterWorkspace* GetFilterWorkspace() = 0;
    // The emissivity filter of the image's filter list, or null.
    virtual AnaFilter* GetImageEmissivityFilter() = 0;
    virtual int GetPixelValueMode() = 0;
    virtual const CReferenceTemperature* GetReferenceTemperature() = 0;
    // Not on a read-only owner.
    virtual void SetReferenceTemperature(const CReferenceTemperature& value) = 0;
    // The owner's objects in collection order.
    virtual const std::vector<AnaObject*>& GetObjects() = 0;
    // Label links (the "labeled_object" attachments the collection keeps).
    virtual void LinkLabel(AnaObject* target, AnaObject* label) = 0;
    virtual AnaObject* FindLabel(const AnaObject* object) = 0;
    virtual AnaObject* GetLabeledObject(const AnaObject* label) = 0;
    virtual bool IsLabelOf(const AnaObject* object, const AnaObject* label) = 0;
    virtual AnaObjectView* GetView() = 0;
    // The transform in use between image and view coordinates.
    virtual const ImageTransform& GetImageTransform() = 0;
    // The resolution objects measure and draw with.
    virtual DpiSource GetDpiSource() = 0;
    // True while the current picture comes from live display or playback.
    virtual bool IsLiveImage() = 0;
    // The display zoom and the standard zoom for the owner's resolution, as factors; their ratio
    // scales object fonts and drawings.
    virtual double GetZoomFactor() = 0;
    virtual double GetStandardZoomFactor() = 0;
    virtual QRect ImageToViewRect(const QRect& rect) = 0;
    virtual QPoint ImageToView(const QPoint& point) = 0;
    virtual QRect ViewToImageRect(const QRect& rect) = 0;
    virtual QPoint ViewToImage(const QPoint& point) = 0;
    virtual QPoint ViewToImagePixel(const QPoint& point) = 0;
    virtual QPoint ImageToViewPixel(const QPoint& point) = 0;
    // The range of interest that restricts the pixels measured areas take (null: none).
    virtual std::shared_ptr<PixelMask> GetRangeOfInterest() { return nullptr; }
    // The coordinate system world-unit measurements use (null: pixels).
    virtual CCoordinateSystem* GetCoordinateSystem() { return nullptr; }
    // The range of the current picture's palette scale.
    virtual void GetPaletteRange(double& minimum, double& maximum) = 0;
    virtual PalScale* GetPalScale() = 0;
    // The change protocol: BeginChange before an object changes (an undo snapshot; the area the
    // object covers), EndChange after it (picture and view brought up to date, undo kept or
    // dropped, the document marked modified, and on commit AppMsg::ObjectChanged with the aspect).
    virtual ObjectsUpdateArea BeginChange(AnaObject* object) = 0;
    virtual void EndChange(const ObjectsUpdateArea& area, bool commit, AnaObject* object, int aspect) = 0;
    // Deletes the objects from the owner's collection with an undo record.
    virtual void DeleteObjects(const std::vector<AnaObject*>& objects) = 0;
    // Applies correction parameters to the object (null: the image).
    virtual void ApplyCorrectParameters(AnaObject* object, const CCorrectParameterSet& parameters) = 0;
    // Sends bus message `number` (one that carries an analysis object) with the object as data,
    // immediately, on the document's sender part.
    virtual void PostObjectMessage(int number, int param, AnaObject* object) = 0;
    // Marks the document modified.
    virtual void SetModified() = 0;

protected:
    ~AnaObjectOwner() = default;
};

} // namespace tessaro
