#pragma once
// EmisMapView: the "Emissivity/Ambient Maps" pane of the tools panel. It shows the emissivity-map
// file that the current document's correction uses (the map source of the image's emissivity
// filter) as two places: the file's emissivity layer and its background (ambient) layer, each
// with a small picture, its maximum and minimum, "Apply" (the layer is used by the document's
// correction) and "Analyze" (the layer is shown as the document's picture, to be measured).
// Applying reloads the file with the emissivity-map reader with the layers chosen; switching off
// the last applied layer drops the per-pixel maps and the pane empties itself. The pane offers no
// way to choose a file: the image command "Load Emissivity Map ..." puts a map file into use.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "panes/CDialogImagePlaceList.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QPointer>

namespace tessaro {

class EmisMapView;
class ThermoDoc;
class ThermoPicture;

// One layer of the map file in use.
class EmisMapViewPlace : public CDialogILPlace, public AppMessageSubscriber
{
public:
    static constexpr int KindEmissivity = 0;
    static constexpr int KindBackground = 1;

    EmisMapViewPlace(int kind, ThermoDoc* document);
    ~EmisMapViewPlace() override;

    // Loads the layer of the map file as a picture; false when it cannot be loaded.
    bool LoadPicture(const CString& path);
    bool Create(QWidget* list) override;

    int GetKind() const { return m_kind; }
    const CString& GetPicturePath() const { return m_path; }
    ThermoPicture* GetPicture() const { return m_picture.Get(); }
    void SetPartner(EmisMapViewPlace* partner) { m_partner = partner; }
    EmisMapViewPlace* GetPartner() const { return m_partner.data(); }
    // The pane that lists the place; it follows the document's correction again when a reload
    // failed while the place held the document's messages off.
    void SetPane(EmisMapView* pane);
    bool IsBusy() const { return m_busy; }
    // Whether the document's correction uses this layer of this file.
    bool IsApplied() const;
    void UpdateApplyCheck();
    // Applies the state of the Apply box (also used by the code with false). A map that cannot be
    // reloaded is reported with a message box, or with `reportErrors` false in the event log.
    void ApplyChanged(bool checked, bool reportErrors = true);
    void AnalyzeChanged(bool checked);

    void OnAppMessage(const AppMessage& message) override;

protected:
    void OnApplyChanged(bool checked) override { ApplyChanged(checked); }
    void OnAnalyzeChanged(bool checked) override { AnalyzeChanged(checked); }
    void PaintPicture(QPainter& painter, const QRect& target) override;

private:
    void UpdateControls();

    int m_kind;
    QPointer<ThermoDoc> m_document;
    CString m_path;
    CRefcountPtr<ThermoPicture> m_picture;
    QPointer<EmisMapViewPlace> m_partner;
    QPointer<EmisMapView> m_pane;
    int m_savedFrame = -1;
    bool m_busy = false;
};

class EmisMapView : public CDialogImagePlaceList
{
public:
    explicit EmisMapView(QWidget* parent = nullptr);
    ~EmisMapView() override;

    bool CreatePane(QWidget* parent);
    // A bus message forwarded by the tools panel; true when the pane changed between having
    // places and having none.
    bool HandleAppMessage(const AppMessage& message);
    bool HasPlaces() const { return GetCount() > 0; }
    ThermoDoc* GetDocument() const;
    EmisMapViewPlace* GetMapPlace(int index) const;
    // Shows the map file of the document's correction as it is now (empty without one).
    void Rebuild();

    // Puts a map file into use for the document (both layers) and reports a failure with a
    // message box; the image command "Load Emissivity Map ..." runs it with the file chosen.
    static bool LoadMapFile(ThermoDoc& document, const CString& path);

private:
    void ShowMapFile(const CString& path);

    QPointer<ThermoDoc> m_document;
};

} // namespace tessaro
