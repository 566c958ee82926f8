/*
 * Connects the analysis objects of a thermal image to the document they belong to. Queries are
 * answered from the document, its zoom and its object collection at the time of the call; the one
 * thing cached here is the list of message receivers. An edit is a bracket: BeginChange opens the
 * undo step and captures the area the object covers, the caller alters the object, and EndChange
 * updates the document for that area, closes the step and announces the change. In a read-only
 * owner both ends of the bracket return at once. Deletion takes a separate route through
 * DeleteAnaObjects, which needs a view.
 */
#include "docobjects/AnaObjectOwnerThermoDoc.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "document/ImageRangeOI.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoDocExtensions.h"
#include "document/ThermoDocRangeOI.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/PalScale.h"

#include <cmath>

namespace tessaro {

namespace {
// Every document built from now on gets its read-write owner.
const bool registered = ThermoDocExtensions::Register(
    AnaObjectOwnerThermoDoc::ExtensionId, [](ThermoDoc& document) -> std::unique_ptr<ThermoDocExtension> {
        return std::make_unique<AnaObjectOwnerThermoDoc>(document, false);
    });
} // namespace

// The first ThermoView in the order of GetViews wins and views of other types are passed over. A
// document can be without one, so callers test the result for null.
ThermoView* GetDocumentThermoView(ThermoDoc& document)
{
    for (View* view : document.GetViews())
        if (auto* thermoView = dynamic_cast<ThermoView*>(view))
            return thermoView;
    return nullptr;
}

// The cast gives null both when the document has no extension under this id and when the extension
// is of another type.
AnaObjectOwnerThermoDoc* GetDocumentObjectOwner(ThermoDoc& document)
{
    return dynamic_cast<AnaObjectOwnerThermoDoc*>(
        document.GetExtension(AnaObjectOwnerThermoDoc::ExtensionId));
}

// ---- View adapter ------------------------------------------------------------------------------------

QWidget* AnaObjectOwnerThermoView::GetWindow()
{
    return GetDocumentThermoView(m_document);
}

// The size of the whole image at the current zoom; the position of the zoomed rectangle is
// dropped. Without a picture the result is a default QSize, which is -1 by -1 and not 0 by 0, so
// test it with isValid or isEmpty.
QSize AnaObjectOwnerThermoView::GetImageViewSize()
{
    const CThermo* thermo = m_document.GetThermo();
    if (!thermo)
        return QSize();
    return ThermoDocZoom::Of(m_document).ImageToViewRect(thermo->GetImageRect()).size();
}

// Redraws go to the view only for a read-write owner, so code that measures with its own read-only
// owner causes no repainting. A document without a ThermoView is skipped silently.
void AnaObjectOwnerThermoView::UpdateObject(AnaObject* object, bool redrawNow)
{
    if (m_readOnly)
        return;
    if (ThermoView* view = GetDocumentThermoView(m_document))
        view->RefreshObject(object, redrawNow);
}

// ---- Owner -------------------------------------------------------------------------------------------

AnaObjectOwnerThermoDoc::AnaObjectOwnerThermoDoc(ThermoDoc& document, bool readOnly)
    : AppMessageSubscriber(AppMessageList::Normal), m_document(document), m_view(document, readOnly),
      m_readOnly(readOnly)
{}

AnaObjectOwnerThermoDoc::~AnaObjectOwnerThermoDoc() = default;

void AnaObjectOwnerThermoDoc::SetDpi(DpiSource dpi)
{
    m_document.SetObjectOwnerDpi(dpi);
}

CThermo* AnaObjectOwnerThermoDoc::GetThermo()
{
    return m_document.GetThermo(false);
}

AnaFilter* AnaObjectOwnerThermoDoc::GetImageEmissivityFilter()
{
    return m_document.GetFilters().GetEmissivityFilter();
}

CCoordinateSystem* AnaObjectOwnerThermoDoc::GetCoordinateSystem()
{
    return &m_document.GetCoordinateSystem();
}

const CReferenceTemperature* AnaObjectOwnerThermoDoc::GetReferenceTemperature()
{
    return &m_document.GetReferenceTemperature();
}

void AnaObjectOwnerThermoDoc::SetReferenceTemperature(const CReferenceTemperature& value)
{
    if (!m_readOnly)
        m_document.SetReferenceTemperature(value);
}

// This is a reference and not a copy: a caller that adds or removes objects while walking the list
// must copy it first.
const std::vector<AnaObject*>& AnaObjectOwnerThermoDoc::GetObjects()
{
    return m_document.GetAnalysisObjects().GetObjects();
}

void AnaObjectOwnerThermoDoc::LinkLabel(AnaObject* target, AnaObject* label)
{
    if (!m_readOnly)
        m_document.GetAnalysisObjects().LinkLabel(target, label);
}

AnaObject* AnaObjectOwnerThermoDoc::FindLabel(const AnaObject* object)
{
    return m_document.GetAnalysisObjects().FindLabel(object);
}

AnaObject* AnaObjectOwnerThermoDoc::GetLabeledObject(const AnaObject* label)
{
    return m_document.GetAnalysisObjects().GetLabeledObject(label);
}

bool AnaObjectOwnerThermoDoc::IsLabelOf(const AnaObject* object, const AnaObject* label)
{
    return AnalysisObjects::IsLabelOf(object, label);
}

const ImageTransform& AnaObjectOwnerThermoDoc::GetImageTransform()
{
    return ThermoDocZoom::Of(m_document).GetImageTransform();
}

DpiSource AnaObjectOwnerThermoDoc::GetDpiSource()
{
    return m_document.GetObjectOwnerDpi();
}

bool AnaObjectOwnerThermoDoc::IsLiveImage()
{
    return m_document.IsLiveDisplay();
}

double AnaObjectOwnerThermoDoc::GetZoomFactor()
{
    return ThermoDocZoom::Of(m_document).GetZoomFactor();
}

// The resolution is fetched from the document on each call, so a change made through SetDpi takes
// effect at once.
double AnaObjectOwnerThermoDoc::GetStandardZoomFactor()
{
    return ThermoDocZoom::Of(m_document).GetStandardZoomFactor(GetDpiSource().dpi);
}

QRect AnaObjectOwnerThermoDoc::ImageToViewRect(const QRect& rect)
{
    return ThermoDocZoom::Of(m_document).ImageToViewRect(rect);
}

QPoint AnaObjectOwnerThermoDoc::ImageToView(const QPoint& point)
{
    return ThermoDocZoom::Of(m_document).ImageToView(point);
}

QRect AnaObjectOwnerThermoDoc::ViewToImageRect(const QRect& rect)
{
    return ThermoDocZoom::Of(m_document).ViewToImageRect(rect);
}

QPoint AnaObjectOwnerThermoDoc::ViewToImage(const QPoint& point)
{
    return ThermoDocZoom::Of(m_document).ViewToImage(point);
}

QPoint AnaObjectOwnerThermoDoc::ViewToImagePixel(const QPoint& point)
{
    // The pixel whose centre lies nearest to the view point.
    const QPointF image = GetImageTransform().View2ImageF(QPointF(point));
    // Floor, not a plain cast, which rounds toward zero: an image position of (12.7, -0.3) gives
    // pixel (12, -1), while a cast would give (12, 0) and pull a point just above the image into
    // its first row.
    return QPoint(int(std::floor(image.x())), int(std::floor(image.y())));
}

QPoint AnaObjectOwnerThermoDoc::ImageToViewPixel(const QPoint& point)
{
    // The view position of the pixel's centre.
    const QPointF view = GetImageTransform().Image2ViewF(QPointF(point) + QPointF(0.5, 0.5));
    // With a plain scale of 4 and no offset, pixel (10, 2) has its centre at (10.5, 2.5) and lands
    // on (42, 10); ViewToImagePixel takes that point back to (10, 2).
    return QPoint(int(std::floor(view.x())), int(std::floor(view.y())));
}

std::shared_ptr<PixelMask> AnaObjectOwnerThermoDoc::GetRangeOfInterest()
{
    return ThermoDocRangeOI::Of(m_document);
}

void AnaObjectOwnerThermoDoc::GetPaletteRange(double& minimum, double& maximum)
{
    // Both outputs are given a value first, so the caller does not read leftovers if no range is
    // written.
    minimum = 0.0;
    maximum = 0.0;
    if (PalScale* scale = GetPalScale())
        scale->GetRangeMinMax(minimum, maximum);
}

PalScale* AnaObjectOwnerThermoDoc::GetPalScale()
{
    return &m_document.GetSequencePalScaleFrontEnd().GetPalScale();
}

// Call this before altering the object and hand the returned area to EndChange, which closes the
// undo step opened here. A read-only owner or a null object gets an empty area and no undo step.
ObjectsUpdateArea AnaObjectOwnerThermoDoc::BeginChange(AnaObject* object)
{
    ObjectsUpdateArea area;
    if (m_readOnly || !object)
        return area;
    m_document.GetUndoManager().BeginObjectsChange({object});
    // Taken at the old position, so that the pixels the object is about to leave are updated as
    // well.
    CollectObjectUpdateArea(area, object);
    return area;
}

// Must be given the same object as BeginChange. With `commit` false the document and view are
// still brought up to date, but the undo manager is told not to commit and no ObjectChanged goes
// out.
void AnaObjectOwnerThermoDoc::EndChange(const ObjectsUpdateArea& area, bool commit, AnaObject* object,
                                        int aspect)
{
    if (m_readOnly || !object)
        return;
    // Comes before the redraw and the message, so that the view and the listeners meet a document
    // already updated for the change.
    m_document.UpdateObject(area, object);
    m_view.UpdateObject(object, false);
    m_document.GetUndoManager().EndObjectsChange(commit);
    m_document.SetModifiedFlag(true);
    if (commit)
        m_document.Send<AppMsg::ObjectChanged>(aspect, object);
}

void AnaObjectOwnerThermoDoc::DeleteObjects(const std::vector<AnaObject*>& objects)
{
    if (!m_readOnly)
        DeleteAnaObjects(m_document, objects);
}

void AnaObjectOwnerThermoDoc::ApplyCorrectParameters(AnaObject* object,
                                                     const CCorrectParameterSet& parameters)
{
    if (!m_readOnly)
        ThermoDocCorrection(m_document, object).Apply(parameters, ThermoDocCorrection::FlagUndo);
}

void AnaObjectOwnerThermoDoc::PostObjectMessage(int number, int param, AnaObject* object)
{
    if (!m_readOnly)
        SendAnaObjectMessage(m_document, number, param, object, nullptr);
}

void AnaObjectOwnerThermoDoc::SetModified()
{
    m_document.SetModifiedFlag(true);
}

void AnaObjectOwnerThermoDoc::OnAppMessage(const AppMessage& message)
{
    if (m_readOnly)
        return;
    const AnalysisObjects& collection = m_document.GetAnalysisObjects();
    const std::uint64_t unchanged = collection.GetChangeCount();
    // The optional starts empty and an empty optional differs from any count, so the first message
    // builds the list. ReceivesAppMessages is asked only here: an object whose answer changes
    // later is noticed after the next change of the collection.
    if (m_receiversAt != unchanged) {
        m_receivers.clear();
        for (AnaObject* object : collection.GetObjects())
            if (object->ReceivesAppMessages())
                m_receivers.push_back(object);
        m_receiversAt = unchanged;
    }
    // A copy: an object's reaction may change the collection (and this list, in a nested
    // message); once the collection has changed, only the objects still in it are told.
    const std::vector<AnaObject*> objects = m_receivers;
    // Contains is looked up only after the count has moved, which keeps the usual case cheap. It
    // is asked before the pointer is used, since the object may be deleted by then. Objects added
    // during the round are not told of this message.
    for (AnaObject* object : objects)
        if (collection.GetChangeCount() == unchanged || collection.Contains(object))
            object->OnAppMessage(message);
}

// ---- Deleting ----------------------------------------------------------------------------------------

void DeleteAnaObjects(ThermoDoc& document, const std::vector<AnaObject*>& objects)
{
    ThermoView* view = GetDocumentThermoView(document);
    if (!view || objects.empty())
        return;
    AnalysisObjects& collection = document.GetAnalysisObjects();
    ObjectsUpdateArea area;
    // The area and the undo record both need the living objects, so they are taken before
    // RemoveRange deletes them; from then on the pointers in `objects` must not be used.
    CollectObjectsUpdateArea(area, objects);
    document.GetUndoManager().AddObjectsDeleted(objects);
    view->RefreshObjects(objects, false);
    collection.RemoveRange(objects, true);
    if (!collection.GetObjects().empty()) {
        // The old selection is redrawn before SetCurrentObject replaces it; the new selection is
        // redrawn at the end.
        view->RefreshObjects(collection.GetSelection(), false);
        collection.SetCurrentObject(collection.GetObjects().front(), true, true);
    }
    document.UpdateObjects(area, {});
    document.SetModifiedFlag(true);
    view->RefreshObjects(collection.GetSelection(), true);
}

void CollectObjectsOfKind(const AnalysisObjects& objects, std::vector<AnaObject*>& out, int kind)
{
    // Lets a caller reuse its vector without keeping pointers to objects deleted since the last
    // call.
    out.clear();
    for (AnaObject* object : objects.GetObjects())
        if (object && object->GetKind() == kind)
            out.push_back(object);
}

} // namespace tessaro
