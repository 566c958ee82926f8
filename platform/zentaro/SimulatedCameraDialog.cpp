/*
 * Edits the simulated camera's connection parameters as a form. The constructor turns the
 * parameter texts into control values and puts a default in place of what it cannot use;
 * GetParameters turns the controls back into texts under the same names. The map passed in is not
 * changed, and the result is built anew, so a parameter without a control here is not carried
 * over.
 */
#include "platform/zentaro/SimulatedCameraDialog.h"

#include "platform/zentaro/SimulatedThermoSource.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// Both limits are allowed values. A number outside them is replaced by the fallback, not moved to
// the nearest limit: a "FrameRate" of 0.05 gives 30, not 0.1.
double Number(const ThermoSourceParameters& parameters, const char* name, double fallback, double low,
              double high)
{
    double value = fallback;
    if (!GetParameterNumber(parameters, name, value) || value < low || value > high)
        return fallback;
    return value;
}

// The seed and the marking interval are unsigned 32-bit numbers: a spin box of whole doubles
// holds all of them, where an int spin box would cut them.
constexpr double MaxUnsigned32 = 4294967295.0;

// A whole number within the unsigned 32-bit range, else the fallback.
double WholeNumber(const ThermoSourceParameters& parameters, const char* name, double fallback)
{
    const double value = Number(parameters, name, fallback, 0, MaxUnsigned32);
    // A fraction is not rounded: a "Seed" of 7.5 gives the fallback 1.
    return value == std::floor(value) ? value : fallback;
}

// Call this before setValue: a new QDoubleSpinBox ends at 99.99 and would cut a larger seed.
void SetUpWholeNumberBox(QDoubleSpinBox& box)
{
    box.setRange(0, MaxUnsigned32);
    box.setDecimals(0);
}

} // namespace

SimulatedCameraDialog::SimulatedCameraDialog(const ThermoSourceParameters& current, QWidget* parent)
    : QDialog(parent), m_size(new QComboBox(this)), m_rate(new QDoubleSpinBox(this)),
      m_seed(new QDoubleSpinBox(this)), m_noise(new QDoubleSpinBox(this)),
      m_markEvery(new QDoubleSpinBox(this)), m_cameras(new QSpinBox(this)),
      m_shutterControl(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Simulated camera"));
    setObjectName(QStringLiteral("SimulatedCameraDialog"));
    m_size->setObjectName(QStringLiteral("frameSize"));
    m_rate->setObjectName(QStringLiteral("frameRate"));
    m_seed->setObjectName(QStringLiteral("seed"));
    m_noise->setObjectName(QStringLiteral("noise"));
    m_markEvery->setObjectName(QStringLiteral("markEvery"));
    m_cameras->setObjectName(QStringLiteral("cameras"));
    m_shutterControl->setObjectName(QStringLiteral("shutterControl"));

    // The range is tested before the conversion to int, which therefore cannot overflow; a
    // fraction is cut, so 640.9 becomes 640.
    const int width = int(Number(current, "Width", 640, SimulatedThermoSource::MinSide, CThermo::MaxSide));
    const int height = int(Number(current, "Height", 480, SimulatedThermoSource::MinSide, CThermo::MaxSide));
    std::vector<QSize> sizes = SimulatedThermoSource::StandardSizes();
    // A size outside the standard list gets an entry of its own at the end, so that opening the
    // dialog and accepting it keeps that size.
    if (std::find(sizes.begin(), sizes.end(), QSize(width, height)) == sizes.end())
        sizes.push_back(QSize(width, height));
    for (const QSize& size : sizes)
        m_size->addItem(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()), size);
    // The search finds an entry, since the size was added above if it was not in the list.
    m_size->setCurrentIndex(m_size->findData(QSize(width, height)));

    m_rate->setRange(0.1, ThreadedThermoSource::MaxFrameRate);
    m_rate->setDecimals(1);
    m_rate->setSuffix(QStringLiteral(" frames/s"));
    m_rate->setValue(Number(current, "FrameRate", 30, 0.1, ThreadedThermoSource::MaxFrameRate));
    SetUpWholeNumberBox(*m_seed);
    m_seed->setValue(WholeNumber(current, "Seed", 1));
    m_noise->setRange(0.0, 10.0);
    m_noise->setDecimals(2);
    m_noise->setSingleStep(0.05);
    m_noise->setSuffix(QStringLiteral(" K"));
    m_noise->setValue(Number(current, "Noise", 0.15, 0, 10));
    SetUpWholeNumberBox(*m_markEvery);
    // A spin box shows this text at its minimum, here 0, so "never" and a "MarkEvery" of 0 are the
    // same setting.
    m_markEvery->setSpecialValueText(QStringLiteral("never"));
    m_markEvery->setValue(WholeNumber(current, "MarkEvery", 0));
    m_cameras->setRange(1, SimulatedThermoSource::MaxCameras);
    const double cameras = Number(current, "Cameras", 1, 1, SimulatedThermoSource::MaxCameras);
    // A fractional camera count such as 2.5 gives 1 instead of being cut to 2.
    m_cameras->setValue(cameras == std::floor(cameras) ? int(cameras) : 1);
    // Accepts one digit per camera up to MaxCameras, and the empty text as well. The length is not
    // tied to the number chosen in the camera box.
    m_shutterControl->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[01]{0,%1}").arg(SimulatedThermoSource::MaxCameras)),
        m_shutterControl));
    m_shutterControl->setPlaceholderText(QStringLiteral("every camera"));
    if (const auto found = current.find(CString("ShutterControl")); found != current.end())
        m_shutterControl->setText(found->second.toQString());
    // The validator restrains typing but not setText, so a stored text such as "012" gets into the
    // field and has to be tested and cleared here.
    if (!m_shutterControl->hasAcceptableInput())
        m_shutterControl->clear();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Frame size:"), m_size);
    layout->addRow(QStringLiteral("Frame rate:"), m_rate);
    layout->addRow(QStringLiteral("Scene seed:"), m_seed);
    layout->addRow(QStringLiteral("Noise:"), m_noise);
    layout->addRow(QStringLiteral("Mark every n-th frame:"), m_markEvery);
    layout->addRow(QStringLiteral("Cameras:"), m_cameras);
    layout->addRow(QStringLiteral("Shutter control (0 or 1 per camera):"), m_shutterControl);
    layout->addRow(buttons);
}

ThermoSourceParameters SimulatedCameraDialog::GetParameters() const
{
    const QSize size = m_size->currentData().toSize();
    // Ten significant digits write the largest seed, 4294967295, in full; the default of six would
    // turn it into 4.29497e+09 and lose the value.
    const auto text = [](double value) { return CString(QString::number(value, 'g', 10)); };
    ThermoSourceParameters parameters = {
        {"Width", text(size.width())},        {"Height", text(size.height())},
        {"FrameRate", text(m_rate->value())}, {"Seed", text(m_seed->value())},
        {"Noise", text(m_noise->value())},    {"MarkEvery", text(m_markEvery->value())},
        {"Cameras", text(m_cameras->value())}};
    // An empty field leaves the key out instead of storing an empty text; the placeholder shows
    // this case as "every camera".
    if (!m_shutterControl->text().isEmpty())
        parameters[CString("ShutterControl")] = CString(m_shutterControl->text());
    return parameters;
}

} // namespace tessaro
