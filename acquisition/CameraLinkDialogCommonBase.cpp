/*
 * Runs the controls for frame rates, averaging and history length that derived dialogs share.
 * FillParameters writes settings into them and ReadControls turns them back into settings; in
 * between, the change handlers tie the processing rate's range to the acquisition rate and refresh
 * the duration text. m_filling marks changes made by the code, which the handlers ignore.
 * m_processingRate keeps the processing rate last filled in or typed, so a narrower range can
 * limit what is shown without losing it.
 */
#include "acquisition/CameraLinkDialogCommonBase.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/framework/TextTranslation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tessaro {

namespace {

// FillRate casts 0 to 4 to e_FrameRateUnit, so this must agree with the enumeration and its values
// must run from 0 without gaps.
constexpr int kUnitCount = 5;
constexpr int kAveragingChoices[] = {1, 2, 3, 4, 5, 10};

// The edit inside a number control, whose text changes the handlers follow.
QLineEdit* EditOf(QWidget* spin)
{
    return spin->findChild<QLineEdit*>();
}

// Shows a rate within the control's range with every decimal it has: the control's own
// one-decimal form would round slow rates away. A rate that is no number shows as 1.
void ShowRate(CDoubleSpinButtonCtrl& spin, double rate)
{
    spin.SetPositionWithAllDigits(std::isfinite(rate) ? rate : 1.0);
}

QString Translated(const char* key, const char* text)
{
    return TranslateText(key, text).toQString();
}

} // namespace

// m_averaging is a child of m_moreArea, so m_moreArea has to be initialized first. The values come
// later through FillParameters.
CameraLinkDialogCommonBase::CameraLinkDialogCommonBase(QWidget* parent)
    : QDialog(parent), m_layout(new QVBoxLayout(this)), m_more(new QCheckBox(QStringLiteral("+"), this)),
      m_moreArea(new QWidget(this)), m_averaging(new QComboBox(m_moreArea)), m_buffer(new QSpinBox(this)),
      m_bufferText(new QLabel(this))
{
    static constexpr const char* kRateNames[] = {"acquisitionRate", "processingRate"};
    static constexpr const char* kUnitNames[] = {"acquisitionUnit", "processingUnit"};
    for (std::size_t i = 0; i < 2; ++i) {
        // The processing controls belong to the extra area, so hiding that area hides them too.
        QWidget* owner = i == 0 ? static_cast<QWidget*>(this) : m_moreArea;
        m_rate[i] = new CDoubleSpinButtonCtrl(owner);
        m_unit[i] = new QComboBox(owner);
        m_rate[i]->setObjectName(QLatin1String(kRateNames[i]));
        m_unit[i]->setObjectName(QLatin1String(kUnitNames[i]));
    }
    m_more->setObjectName(QStringLiteral("more"));
    m_moreArea->setObjectName(QStringLiteral("moreArea"));
    m_averaging->setObjectName(QStringLiteral("averaging"));
    m_buffer->setObjectName(QStringLiteral("bufferLength"));
    m_bufferText->setObjectName(QStringLiteral("bufferText"));

    auto* parameters = new QGridLayout;
    parameters->addWidget(
        new QLabel(Translated("TA001889", "Requested frame rate") + QStringLiteral(":"), this), 0, 0);
    parameters->addWidget(m_rate[0], 0, 1);
    parameters->addWidget(m_unit[0], 0, 2);
    parameters->addWidget(m_more, 0, 3);

    auto* more = new QGridLayout(m_moreArea);
    more->setContentsMargins(0, 0, 0, 0);
    more->addWidget(
        new QLabel(Translated("TA001874", "Processing frame rate") + QStringLiteral(":"), m_moreArea), 0, 0);
    more->addWidget(m_rate[1], 0, 1);
    more->addWidget(m_unit[1], 0, 2);
    more->addWidget(
        new QLabel(TextTranslation::Translate(QStringLiteral("**(TA001273_Averaging:)")), m_moreArea), 1, 0);
    more->addWidget(m_averaging, 1, 1);
    more->addWidget(new QLabel(Translated("TA001610", "frames"), m_moreArea), 1, 2);
    parameters->addWidget(m_moreArea, 1, 0, 1, 4);

    parameters->addWidget(new QLabel(Translated("CV0107", "History length:"), this), 2, 0);
    parameters->addWidget(m_buffer, 2, 1);
    parameters->addWidget(m_bufferText, 2, 2, 1, 2);
    m_layout->addLayout(parameters);

    // The flag tells OnAcquisitionChanged whether the unit changed. For OnProcessingChanged below
    // it means the opposite: true for a changed rate, false for a changed unit.
    connect(EditOf(m_rate[0]), &QLineEdit::textChanged, this, [this] { OnAcquisitionChanged(false); });
    connect(m_unit[0], &QComboBox::currentIndexChanged, this, [this] { OnAcquisitionChanged(true); });
    connect(EditOf(m_rate[1]), &QLineEdit::textChanged, this, [this] { OnProcessingChanged(true); });
    connect(m_unit[1], &QComboBox::currentIndexChanged, this, [this] { OnProcessingChanged(false); });
    connect(m_buffer, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            UpdateBufferText();
    });
    connect(m_more, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_filling)
            m_moreArea->setVisible(checked);
    });
    m_moreArea->setVisible(false);
}

e_FrameRateUnit CameraLinkDialogCommonBase::SelectedUnit(int index) const
{
    const QVariant data = m_unit[std::size_t(index)]->currentData();
    // A list without a selection, as before the first fill, counts as frames per second.
    return data.isValid() ? e_FrameRateUnit(data.toInt()) : FrameRateUnitFramesPerSecond;
}

// Converts to frames per second so that the acquisition rate can limit a processing rate given in
// another unit.
double CameraLinkDialogCommonBase::AcquisitionFps() const
{
    return FrameRateWithUnitToFPS(m_rate[0]->GetPosition(), SelectedUnit(AcquisitionRate));
}

// Keeps processing from being set faster than acquisition. At 25 frames per second acquired, a
// processing rate in the same unit may run from 0.1 to 25. Callers raise m_filling first, so a
// value changed by the new range is not taken for typing.
void CameraLinkDialogCommonBase::UpdateRange(int index)
{
    CDoubleSpinButtonCtrl& spin = *m_rate[std::size_t(index)];
    const e_FrameRateUnit unit = SelectedUnit(index);
    double minimum = unit == FrameRateUnitFramesPerSecond ? 0.1 : 0.0;
    double maximum = RateLimit;
    if (index == ProcessingRate) {
        const double fps = AcquisitionFps();
        // An acquisition rate of about zero gives no usable limit, so the wide range stays.
        if (std::fabs(fps) > 1e-5) {
            if (unit == FrameRateUnitFramesPerSecond)
                maximum = std::max(minimum, fps);
            else
                minimum = FPSToFrameRate(fps, unit);
        }
    }
    spin.SetRange(minimum, maximum);
}

void CameraLinkDialogCommonBase::FillRate(int index, double rate, e_FrameRateUnit unit)
{
    // The former value is restored at the end, so a call from within FillParameters does not
    // switch the handlers on early.
    const bool filling = m_filling;
    m_filling = true;
    QComboBox& combo = *m_unit[std::size_t(index)];
    combo.clear();
    for (int value = 0; value < kUnitCount; ++value)
        combo.addItem(FrameRateUnitToDisplayString(e_FrameRateUnit(value)).toQString(), value);
    const int found = combo.findData(int(unit));
    // A unit that is not in the list selects the first one.
    combo.setCurrentIndex(found >= 0 ? found : 0);
    CDoubleSpinButtonCtrl& spin = *m_rate[std::size_t(index)];
    // Comes after the unit is selected, since the range depends on it, and before the rate is
    // shown, since the range limits it.
    UpdateRange(index);
    spin.SetPrecision(1, 10);
    spin.SetDefaultValue(1);
    ShowRate(spin, rate);
    if (index == ProcessingRate)
        m_processingRate = rate;
    m_filling = filling;
}

void CameraLinkDialogCommonBase::FillAveraging(int frames)
{
    const bool filling = m_filling;
    m_filling = true;
    m_averaging->clear();
    for (const int choice : kAveragingChoices)
        m_averaging->addItem(choice == 1 ? Translated("OS031", "Off") : QString::number(choice), choice);
    const int found = m_averaging->findData(frames);
    // A number that is not offered, such as 7, shows as "Off", which reads back as 1.
    m_averaging->setCurrentIndex(found >= 0 ? found : 0);
    m_filling = filling;
}

void CameraLinkDialogCommonBase::FillBufferLength(int frames)
{
    const bool filling = m_filling;
    m_filling = true;
    // Set before the value: a spin box starts with a maximum of 99 and would cut a length of 500
    // down to it. A length below 1 becomes 1.
    m_buffer->setRange(1, INT_MAX);
    m_buffer->setValue(frames);
    m_filling = filling;
}

// Opens the extra area only when it says something: 25 acquired and 25 processed in the same unit
// without averaging leaves it closed, while 25 and 5 opens it.
void CameraLinkDialogCommonBase::FillMore()
{
    const bool filling = m_filling;
    m_filling = true;
    const bool more = SelectedUnit(AcquisitionRate) != SelectedUnit(ProcessingRate) ||
                      m_rate[0]->GetPosition() != m_rate[1]->GetPosition() ||
                      m_averaging->currentData().toInt() != 1;
    m_more->setChecked(more);
    // Set directly because the toggled handler does nothing while m_filling is true.
    m_moreArea->setVisible(more);
    m_filling = filling;
}

// The order matters: the processing range needs the acquisition rate, FillMore compares both rates
// and the averaging, and the buffer text needs the state of the "+" box.
void CameraLinkDialogCommonBase::FillParameters(const CameraLinkSettings& settings)
{
    m_filling = true;
    FillRate(AcquisitionRate, settings.FrameRate, settings.FrameRateUnit);
    FillRate(ProcessingRate, settings.ProcessingFrameRate, settings.ProcessingFrameRateUnit);
    FillAveraging(settings.FramesToAverage);
    FillBufferLength(settings.BufferLengthInFrames);
    FillMore();
    UpdateBufferText();
    // Cleared outright rather than restored, so this must not be called from within another fill.
    m_filling = false;
}

// Writes only the rates, units, averaging and buffer length and leaves the other settings as the
// caller had them. It always answers true.
bool CameraLinkDialogCommonBase::ReadControls(CameraLinkSettings& settings) const
{
    settings.FrameRateUnit = SelectedUnit(AcquisitionRate);
    settings.FrameRate = m_rate[0]->GetPosition();
    if (m_more->isChecked()) {
        settings.ProcessingFrameRateUnit = SelectedUnit(ProcessingRate);
        settings.ProcessingFrameRate = m_rate[1]->GetPosition();
        const QVariant averaging = m_averaging->currentData();
        settings.FramesToAverage = averaging.isValid() ? averaging.toInt() : 1;
    } else {
        // With the extra area closed its hidden values are ignored: processing follows
        // acquisition, without averaging.
        settings.ProcessingFrameRateUnit = settings.FrameRateUnit;
        settings.ProcessingFrameRate = settings.FrameRate;
        settings.FramesToAverage = 1;
    }
    settings.BufferLengthInFrames = m_buffer->value();
    return true;
}

// Goes through ReadControls so that the duration uses the rate that would be applied. The length
// counts frames at the processing rate: 500 frames at 25 per second last 20 seconds.
void CameraLinkDialogCommonBase::UpdateBufferText()
{
    CameraLinkSettings settings;
    ReadControls(settings);
    const double fps = FrameRateWithUnitToFPS(settings.ProcessingFrameRate, settings.ProcessingFrameRateUnit);
    m_bufferText->setText(Translated("TA001610", "frames") + QStringLiteral(" (") +
                          TimeLengthString(settings.BufferLengthInFrames, fps).toQString() +
                          QStringLiteral(")"));
}

void CameraLinkDialogCommonBase::OnAcquisitionChanged(bool unitChanged)
{
    if (m_filling)
        return;
    m_filling = true;
    // The acquisition range depends on its unit alone, so a typed rate leaves it as it is.
    if (unitChanged)
        UpdateRange(AcquisitionRate);
    UpdateRange(ProcessingRate);
    // Shows the remembered rate again, not the limited one. With 10 processed, typing 25 as
    // acquisition rate passes through 2, which limits the display to 2; at 25 the 10 comes back.
    ShowRate(*m_rate[1], m_processingRate);
    m_filling = false;
    UpdateBufferText();
}

void CameraLinkDialogCommonBase::OnProcessingChanged(bool rateChanged)
{
    // Without this test, a rate limited by UpdateRange would overwrite the remembered one.
    if (m_filling)
        return;
    if (rateChanged) {
        m_processingRate = m_rate[1]->GetPosition();
    } else {
        m_filling = true;
        // A new unit keeps the number and reads it in that unit, within the range that belongs to
        // it.
        UpdateRange(ProcessingRate);
        ShowRate(*m_rate[1], m_processingRate);
        m_filling = false;
    }
    UpdateBufferText();
}

} // namespace tessaro
