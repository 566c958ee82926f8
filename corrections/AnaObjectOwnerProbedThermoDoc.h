#pragma once
// AnaObjectOwnerProbedThermoDoc: the owner of the analysis-object clones that a probed data holds
// (ThermoDocProbedData). The clones reach their image, filter buffers, emissivity filter,
// reference temperature and sibling objects through the probed data and never through a
// document; they have no window, image and view coordinates are the same, and changes to them
// are neither recorded nor announced.
//
// CloneAnalysisObjects fills a probed data's clone list from a document's objects.
// Used by the thread that uses the probed data.
#include "analysis/AnaObjectOwner.h"
#include "platform/dravune/ImageTransform.h"

#include <memory>
#include <vector>

namespace tessaro {

class ThermoDocProbedData;

class AnaObjectOwnerProbedThermoDoc final : public AnaObjectOwner, public AnaObjectView
{
public:
    // The probed data (not owned) owns this owner.
    explicit AnaObjectOwnerProbedThermoDoc(ThermoDocProbedData& data);

    CThermo* GetThermo() override;
    FilterWorkspace* GetFilterWorkspace() override;
    AnaFilter* GetImageEmissivityFilter() override;
    int GetPixelValueMode() override { return 0; }
    const CReferenceTemperature* GetReferenceTemperature() override;
    void SetReferenceTemperature(const CReferenceTemperature&) override {}
    const std::vector<AnaObject*>& GetObjects() override;
    // The probed data's range of interest, so that probed areas take the pixels the document's
    // own areas take.
    std::shared_ptr<PixelMask> GetRangeOfInterest() override;
    void LinkLabel(AnaObject*, AnaObject*) override {}
    AnaObject* FindLabel(const AnaObject*) override { return nullptr; }
    AnaObject* GetLabeledObject(const AnaObject*) override { return nullptr; }
    bool IsLabelOf(const AnaObject*, const AnaObject*) override { return false; }
    AnaObjectView* GetView() override { return this; }
    const ImageTransform& GetImageTransform() override;
    DpiSource GetDpiSource() override { return DpiSource(); }
    bool IsLiveImage() override { return false; }
    double GetZoomFactor() override { return 1.0; }
    double GetStandardZoomFactor() override { return 1.0; }
    QRect ImageToViewRect(const QRect& rect) override { return rect; }
    QPoint ImageToView(const QPoint& point) override { return point; }
    QRect ViewToImageRect(const QRect& rect) override { return rect; }
    QPoint ViewToImage(const QPoint& point) override { return point; }
    QPoint ViewToImagePixel(const QPoint& point) override { return point; }
    QPoint ImageToViewPixel(const QPoint& point) override { return point; }
    void GetPaletteRange(double& minimum, double& maximum) override;
    PalScale* GetPalScale() override { return nullptr; }
    ObjectsUpdateArea BeginChange(AnaObject*) override { return ObjectsUpdateArea(); }
    void EndChange(const ObjectsUpdateArea&, bool, AnaObject*, int) override {}
    void DeleteObjects(const std::vector<AnaObject*>&) override {}
    void ApplyCorrectParameters(AnaObject*, const CCorrectParameterSet&) override {}
    void PostObjectMessage(int, int, AnaObject*) override {}
    void SetModified() override {}

    // AnaObjectView: no window; the image's own size.
    QWidget* GetWindow() override { return nullptr; }
    QSize GetImageViewSize() override;
    void UpdateObject(AnaObject*, bool) override {}

private:
    ThermoDocProbedData& m_data;
    ImageTransform m_transform;
};

// Empties `clones` and fills it with clones, for the owner, of the spots, lines and areas among
// `sources`, in source order, then connects the clones as their sources are connected (links to
// objects that were not cloned are dropped).
void CloneAnalysisObjects(std::vector<std::unique_ptr<AnaObject>>& clones,
                          const std::vector<AnaObject*>& sources, AnaObjectOwner& owner);

} // namespace tessaro
