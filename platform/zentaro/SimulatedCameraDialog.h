#pragma once
// SimulatedCameraDialog: the connection window of the simulated camera. The user picks the frame
// size (the standard sizes and the current one), the camera's own frame rate (used when the live
// link asks no rate), the scene seed, the pixel noise, which frames carry the marker flag and how
// many cameras deliver each frame;
// GetParameters gives the connection parameters of the choice.
#include "platform/zentaro/ThermoSourceParameters.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace tessaro {

class SimulatedCameraDialog : public QDialog
{
public:
    // current: the parameters to start from (missing or malformed values show the defaults).
    SimulatedCameraDialog(const ThermoSourceParameters& current, QWidget* parent);

    ThermoSourceParameters GetParameters() const;

    // The controls, by object name: "frameSize", "frameRate", "seed", "noise", "markEvery" (the
    // marking interval as a whole number up to 4294967295; 0 marks no frame).
    QComboBox* SizeBox() const { return m_size; }
    QDoubleSpinBox* RateBox() const { return m_rate; }
    QDoubleSpinBox* SeedBox() const { return m_seed; }
    QDoubleSpinBox* NoiseBox() const { return m_noise; }
    QDoubleSpinBox* MarkEveryBox() const { return m_markEvery; }
    QSpinBox* CamerasBox() const { return m_cameras; }
    // "shutterControl": one digit 0 or 1 per camera (empty: every camera has a shutter control).
    QLineEdit* ShutterControlBox() const { return m_shutterControl; }

private:
    QComboBox* m_size;
    QDoubleSpinBox* m_rate;
    QDoubleSpinBox* m_seed;
    QDoubleSpinBox* m_noise;
    QDoubleSpinBox* m_markEvery;
    QSpinBox* m_cameras;
    QLineEdit* m_shutterControl;
};

} // namespace tessaro
