#pragma once
// OpticsDialog: the "Optics" pane of the tools panel. The user picks a camera ("System") and a
// lens from the image library's camera tables (NorvalyCameraTable) and types the distance to the
// scene; the pane shows the lens's field of view, the size of the scene the image covers at that
// distance and the size of one pixel in the scene. Apply turns this into the document's
// coordinate system (world units per pixel) after asking to delete rulers already placed, so that
// lengths and areas are measured in world units. Apply works only for the camera of the current
// image. The pane follows the shown document through the bus (frame shown, document closed) and
// catches up with a document that changed while the pane was hidden when it is shown again.
// The last lens chosen and the last distance typed are shared by every pane of the process.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/norvaly/NorvalyCameras.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tessaro {

class ThermoDoc;

class OpticsDialog : public QWidget, public AppMessageSubscriber
{
public:
    explicit OpticsDialog(QWidget* parent = nullptr);
    ~OpticsDialog() override;

    // Fills the lists (cameras of the program's table, units, lenses). False when it cannot.
    bool CreatePane(QWidget* parent);
    // Whether the pane has something to show for the document; the tools panel enables the pane
    // by it.
    bool UpdateForDocument(ThermoDoc* document);

    void OnAppMessage(const AppMessage& message) override;

    // The scene covered at distance d by a lens with the fields of view (degrees): width and
    // height in the distance's unit.
    static void ComputeScene(double horizontalFov, double verticalFov, double distance, double& width,
                             double& height);

    // Process-wide state shared by all panes (tests reset it).
    static void ResetSharedState();

    // Control ids (object names of the controls).
    enum Control : int
    {
        ctrlSystem = 396,
        ctrlLens = 196,
        ctrlDistance = 220,
        ctrlUnits = 198,
        ctrlFieldOfView = 394,
        ctrlImageSize = 397,
        ctrlPixelSize = 395,
        ctrlApply = 522,
    };

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillUnits(const CCoordinateSystem& system);
    void FillLenses();
    void UpdateDistance();
    void UpdateResults();
    bool ComputeSelected(double& width, double& height, NorvalyLens* lens = nullptr);
    bool SelectedLens(NorvalyLens& lens) const;
    const NorvalyCamera* SelectedCamera() const;
    const NorvalyCamera* ImageCamera() const;
    bool IsImageCameraSelected() const;
    bool ReadImageLens(NorvalyLens& lens) const;
    void ShowDocument(ThermoDoc* document);
    void OnApply();
    void OnSystemChanged();
    void OnUnitChanged();

    std::shared_ptr<const NorvalyCameraTable> m_table;
    QPointer<ThermoDoc> m_document;
    QPointer<ThermoDoc> m_pendingDocument;
    bool m_pending = false;
    int m_lastCamera = -1;
    QPointer<ThermoDoc> m_lastDocument;
    const CCoordinateSystem* m_unitsFrom = nullptr; // the system whose units are listed
    CCoordinateSystem m_defaultSystem;
    int m_unit = CCoordinateSystem::unitMeter; // index in the unit list
    NorvalyLens m_imageLens;
    bool m_initialCamera = false;
    bool m_filling = false; // the lists are being filled: their notifications are ignored

    QComboBox* m_system = nullptr; // owned by the pane
    QComboBox* m_lens = nullptr;
    QLineEdit* m_distance = nullptr;
    QComboBox* m_units = nullptr;
    QLineEdit* m_fieldOfView = nullptr;
    QLineEdit* m_imageSize = nullptr;
    QLineEdit* m_pixelSize = nullptr;
    QPushButton* m_apply = nullptr;
};

} // namespace tessaro
