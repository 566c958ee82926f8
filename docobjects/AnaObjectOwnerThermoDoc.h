#pragma once
// AnaObjectOwnerThermoDoc: the owner of the analysis objects of a thermal image document. It
// forwards to the document's accessors and, unless made read-only, lets objects change the
// document through the change protocol (undo record, modified flag, AppMsg::ObjectChanged).
// Every document gets a read-write one as one of its extensions (ExtensionId), reached with
// GetDocumentObjectOwner; other code (statistics windows, trend collectors) makes its own over a
// document it measures. It hands every bus message to the objects of the document's collection
// that react to bus messages (AnaObject::ReceivesAppMessages), found once per change of the
// collection, so a burst of messages about many objects stays linear in their number.
//
// AnaObjectOwnerThermoView is its view adapter: the document's ThermoView.
// User-interface thread only.
#include "analysis/AnaObjectOwner.h"
#include "app/AppMessageSubscriber.h"
#include "document/ThermoDocExtension.h"
#include "filters/FilterWorkspace.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessaro {

class AnalysisObjects;
class ThermoDoc;
class ThermoView;

class AnaObjectOwnerThermoView : public AnaObjectView
{
public:
    AnaObjectOwnerThermoView(ThermoDoc& document, bool readOnly) : m_document(document), m_readOnly(readOnly)
    {}
    QWidget* GetWindow() override;
    QSize GetImageViewSize() override;
    void UpdateObject(AnaObject* object, bool redrawNow) override;

private:
    ThermoDoc& m_document;
    bool m_readOnly;
};

class AnaObjectOwnerThermoDoc : public AnaObjectOwner, public AppMessageSubscriber, public ThermoDocExtension
{
public:
    // The id the document's own read-write owner is registered under.
    static constexpr const char* ExtensionId = "analysis_object_owner";

    AnaObjectOwnerThermoDoc(ThermoDoc& document, bool readOnly);
    ~AnaObjectOwnerThermoDoc() override;

    ThermoDoc& GetDocument() const { return m_document; }
    bool IsReadOnly() const { return m_readOnly; }
    // Replaces the drawing resolution (the document's object-owner resolution).
    void SetDpi(DpiSource dpi);

    CThermo* GetThermo() override;
    FilterWorkspace* GetFilterWorkspace() override { return &m_workspace; }
    AnaFilter* GetImageEmissivityFilter() override;
    int GetPixelValueMode() override { return 0; }
    const CReferenceTemperature* GetReferenceTemperature() override;
    CCoordinateSystem* GetCoordinateSystem() override;
    void SetReferenceTemperature(const CReferenceTemperature& value) override;
    const std::vector<AnaObject*>& GetObjects() override;
    void LinkLabel(AnaObject* target, AnaObject* label) override;
    AnaObject* FindLabel(const AnaObject* object) override;
    AnaObject* GetLabeledObject(const AnaObject* label) override;
    bool IsLabelOf(const AnaObject* object, const AnaObject* label) override;
    AnaObjectView* GetView() override { return &m_view; }
    const ImageTransform& GetImageTransform() override;
    DpiSource GetDpiSource() override;
    bool IsLiveImage() override;
    double GetZoomFactor() override;
    double GetStandardZoomFactor() override;
    QRect ImageToViewRect(const QRect& rect) override;
    QPoint ImageToView(const QPoint& point) override;
    QRect ViewToImageRect(const QRect& rect) override;
    QPoint ViewToImage(const QPoint& point) override;
    QPoint ViewToImagePixel(const QPoint& point) override;
    QPoint ImageToViewPixel(const QPoint& point) override;
    std::shared_ptr<PixelMask> GetRangeOfInterest() override;
    void GetPaletteRange(double& minimum, double& maximum) override;
    PalScale* GetPalScale() override;
    ObjectsUpdateArea BeginChange(AnaObject* object) override;
    void EndChange(const ObjectsUpdateArea& area, bool commit, AnaObject* object, int aspect) override;
    void DeleteObjects(const std::vector<AnaObject*>& objects) override;
    void ApplyCorrectParameters(AnaObject* object, const CCorrectParameterSet& parameters) override;
    void PostObjectMessage(int number, int param, AnaObject* object) override;
    void SetModified() override;

    // Unless read-only, hands the message to every object of the document that receives bus
    // messages, in collection order.
    void OnAppMessage(const AppMessage& message) override;

private:
    ThermoDoc& m_document;
    FilterWorkspace m_workspace;
    AnaObjectOwnerThermoView m_view;
    bool m_readOnly;
    // The objects of the collection that receive bus messages, in collection order, as the
    // collection stood at change count m_receiversAt.
    std::vector<AnaObject*> m_receivers;
    std::optional<std::uint64_t> m_receiversAt;
};

// The document's own read-write owner (its extension), or null.
AnaObjectOwnerThermoDoc* GetDocumentObjectOwner(ThermoDoc& document);
// The document's ThermoView, or null.
ThermoView* GetDocumentThermoView(ThermoDoc& document);
// Deletes objects of the document with an undo record: nothing without a view; otherwise the area
// they cover is recorded, their deletion recorded for undo, the view redraws them, the collection
// removes and deletes them, the first remaining object becomes current (AppMsg::CurrentObjectChanged),
// the picture is recomputed for the area and the document is marked modified.
void DeleteAnaObjects(ThermoDoc& document, const std::vector<AnaObject*>& objects);
// Clears `out` and appends every object of the collection of the kind, in collection order.
void CollectObjectsOfKind(const AnalysisObjects& objects, std::vector<AnaObject*>& out, int kind);

} // namespace tessaro
