/*
 * Builds the form and turns its two signals into calls of the callbacks it was given.
 */
#include "platform/zentaro/SimulatedCameraControls.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace tessaro {

SimulatedCameraControls::SimulatedCameraControls(double noise, std::function<void(double)> onNoise,
                                                 std::function<void()> onCalibrate, QWidget* parent)
    : QDialog(parent), m_noise(new QDoubleSpinBox(this)),
      m_calibrate(new QPushButton(QStringLiteral("Simulate calibration"), this))
{
    setWindowTitle(QStringLiteral("Simulated camera controls"));
    setObjectName(QStringLiteral("SimulatedCameraControls"));
    // Closing deletes the object, so it must be created with new, and a pointer kept elsewhere
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_noise->setObjectName(QStringLiteral("noise"));
    m_calibrate->setObjectName(QStringLiteral("calibrate"));
    m_noise->setRange(0.0, 10.0);
    m_noise->setDecimals(2);
    m_noise->setSingleStep(0.05);
    m_noise->setSuffix(QStringLiteral(" K"));
    m_noise->setValue(noise);
    // With tracking off, typing 1.25 reports one value when the entry is finished instead of one
    // for each digit.
    m_noise->setKeyboardTracking(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Pixel noise:"), m_noise);
    layout->addRow(QString(), m_calibrate);
    layout->addRow(buttons);

    // Connected after setValue, so the starting noise is not reported back as a change. The lambda
    // owns the callback, and an empty one is passed over.
    connect(m_noise, &QDoubleSpinBox::valueChanged, this, [onNoise = std::move(onNoise)](double value) {
        if (onNoise)
            onNoise(value);
    });
    connect(m_calibrate, &QPushButton::clicked, this, [onCalibrate = std::move(onCalibrate)] {
        if (onCalibrate)
            onCalibrate();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
}

} // namespace tessaro
