#pragma once
// CDialogNorvalyVisualLayer: the modal dialog of the visual layer (fusion): the opacity of the
// infrared picture over the visual one, the amount of visual edge detail, the alarm range whose
// pixels stay infrared, and the alignment of the visual picture (offset and scale). Every change
// is applied at once through the provider, so the image shows it while the dialog is open; Cancel
// applies the settings from before the dialog again. User-interface thread only.
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/CNorvalyVisualLayerInfo.h"
#include "platform/norvaly/INorvalyVisualLayerProvider.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSlider;

namespace tessaro {

class CDialogNorvalyVisualLayer : public QDialog
{
    Q_OBJECT
public:
    // `rotateFlipType` is the image transform's rotate/flip type (0..7); the offset is edited in
    // the image's own pixel coordinates, whatever the view shows.
    CDialogNorvalyVisualLayer(CRefcountPtr<INorvalyVisualLayerProvider> provider, int rotateFlipType,
                              QWidget* parent = nullptr);

    // The settings the controls show now.
    CNorvalyVisualLayerInfo GetInfo() const;
    // The settings from before the dialog.
    const CNorvalyVisualLayerInfo& GetInitialInfo() const { return m_initial; }

    void accept() override;
    void reject() override;

private:
    void ShowInfo(const CNorvalyVisualLayerInfo& info);
    void Apply();
    void ResetAlignment();

    CRefcountPtr<INorvalyVisualLayerProvider> m_provider;
    int m_rotateFlipType;
    CNorvalyVisualLayerInfo m_initial;
    CNorvalyVisualLayerInfo m_shown; // settings the controls do not edit are kept from here
    bool m_updating = false;
    QSlider* m_opacity = nullptr;
    QDoubleSpinBox* m_msx = nullptr;
    QComboBox* m_alarmType = nullptr;
    QDoubleSpinBox* m_lower = nullptr;
    QDoubleSpinBox* m_upper = nullptr;
    QDoubleSpinBox* m_offsetX = nullptr;
    QDoubleSpinBox* m_offsetY = nullptr;
    QDoubleSpinBox* m_scale = nullptr;
};

} // namespace tessaro
