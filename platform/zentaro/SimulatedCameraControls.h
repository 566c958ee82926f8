#pragma once
// SimulatedCameraControls: the camera controls window of the simulated camera, open beside the
// live picture (modeless). The user tunes the pixel noise while frames arrive and starts a
// simulated calibration (the camera pauses as a real one does while it calibrates). The window
// only reports the user's wishes; the source applies them. It deletes itself when closed.
#include <QDialog>

#include <functional>

class QDoubleSpinBox;
class QPushButton;

namespace tessaro {

class SimulatedCameraControls : public QDialog
{
public:
    // How long a simulated calibration pauses the frames.
    static constexpr int CalibrationMs = 2000;

    // noise: the noise in use (kelvin). onNoise is called with each new noise value, onCalibrate
    // when the user asks for a calibration.
    SimulatedCameraControls(double noise, std::function<void(double)> onNoise,
                            std::function<void()> onCalibrate, QWidget* parent);

    // The controls, by object name: "noise", "calibrate".
    QDoubleSpinBox* NoiseBox() const { return m_noise; }
    QPushButton* CalibrateButton() const { return m_calibrate; }

private:
    QDoubleSpinBox* m_noise;
    QPushButton* m_calibrate;
};

} // namespace tessaro
