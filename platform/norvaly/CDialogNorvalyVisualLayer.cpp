/*
 * Edits a provider's visual-layer settings live. The constructor builds the controls, reads the
 * provider's settings into m_initial and shows them, and only then connects the change signals.
 * From there a control change runs Apply, which gathers the controls through GetInfo and passes
 * the result to the provider. m_shown holds the settings last shown or sent, so fields without a
 * control survive the round trip, while m_initial stays untouched for reject to put back.
 */
#include "platform/norvaly/CDialogNorvalyVisualLayer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <limits>

namespace tessaro {

namespace {

QDoubleSpinBox* MakeSpin(QWidget* parent, const char* name, double min, double max, int decimals, double step)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    // With tracking off, valueChanged waits until typing is finished, so entering 125 does not
    // send 1 and 12 to the provider first.
    spin->setKeyboardTracking(false);
    return spin;
}

} // namespace

CDialogNorvalyVisualLayer::CDialogNorvalyVisualLayer(CRefcountPtr<INorvalyVisualLayerProvider> provider,
                                                     int rotateFlipType, QWidget* parent)
    : QDialog(parent), m_provider(std::move(provider)), m_rotateFlipType(rotateFlipType)
{
    setObjectName(QStringLiteral("CDialogNorvalyVisualLayer"));
    setWindowTitle(QStringLiteral("Fusion"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_opacity = new QSlider(Qt::Horizontal, this);
    m_opacity->setObjectName(QStringLiteral("opacity"));
    m_opacity->setRange(0, 255);
    form->addRow(QStringLiteral("Infrared opacity"), m_opacity);
    m_msx = MakeSpin(this, "msx", 0.0, 10.0, 2, 0.1);
    form->addRow(QStringLiteral("Visual detail"), m_msx);
    m_alarmType = new QComboBox(this);
    m_alarmType->setObjectName(QStringLiteral("alarmType"));
    // The alarm code travels as item data, so GetInfo does not depend on the order of the entries.
    // Index 0 must stay "None", though, because ShowInfo falls back to it for an unknown code.
    m_alarmType->addItem(QStringLiteral("None"), NorvalyAlarmNone);
    m_alarmType->addItem(QStringLiteral("Above the upper limit"), NorvalyAlarmAbove);
    m_alarmType->addItem(QStringLiteral("Below the lower limit"), NorvalyAlarmBelow);
    m_alarmType->addItem(QStringLiteral("Outside the limits"), NorvalyAlarmOutside);
    m_alarmType->addItem(QStringLiteral("Inside the limits"), NorvalyAlarmInside);
    form->addRow(QStringLiteral("Infrared where"), m_alarmType);
    const double big = 1.0e6;
    m_lower = MakeSpin(this, "lower", -big, big, 2, 1.0);
    form->addRow(QStringLiteral("Lower limit"), m_lower);
    m_upper = MakeSpin(this, "upper", -big, big, 2, 1.0);
    form->addRow(QStringLiteral("Upper limit"), m_upper);
    m_offsetX = MakeSpin(this, "offsetX", -10000.0, 10000.0, 1, 1.0);
    form->addRow(QStringLiteral("Offset x"), m_offsetX);
    m_offsetY = MakeSpin(this, "offsetY", -10000.0, 10000.0, 1, 1.0);
    form->addRow(QStringLiteral("Offset y"), m_offsetY);
    m_scale = MakeSpin(this, "scale", 0.01, 100.0, 3, 0.01);
    form->addRow(QStringLiteral("Scale"), m_scale);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* reset = buttons->addButton(QStringLiteral("Reset alignment"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("resetAlignment"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, &CDialogNorvalyVisualLayer::ResetAlignment);

    // Without a provider, or without settings from it, the dialog starts from defaults, with the
    // alignment asked from the provider if there is one.
    if (!m_provider || !m_provider->GetVisualLayerInfo(m_initial)) {
        m_initial = CNorvalyVisualLayerInfo();
        if (m_provider)
            m_provider->GetDefaultAlignment(m_initial);
    }
    ShowInfo(m_initial);

    connect(m_opacity, &QSlider::valueChanged, this, &CDialogNorvalyVisualLayer::Apply);
    connect(m_alarmType, &QComboBox::currentIndexChanged, this, &CDialogNorvalyVisualLayer::Apply);
    for (QDoubleSpinBox* spin : {m_msx, m_lower, m_upper, m_offsetX, m_offsetY, m_scale})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &CDialogNorvalyVisualLayer::Apply);
}

void CDialogNorvalyVisualLayer::ShowInfo(const CNorvalyVisualLayerInfo& info)
{
    // The setters below can emit change signals; without the flag Apply would read controls that
    // are only partly filled and send that mix to the provider.
    m_updating = true;
    m_shown = info;
    m_opacity->setValue(info.opacity);
    m_msx->setValue(info.msxAmount);
    const int type = m_alarmType->findData(info.alarmRangeType);
    m_alarmType->setCurrentIndex(type < 0 ? 0 : type);
    m_lower->setValue(info.lowerLimit);
    m_upper->setValue(info.upperLimit);
    m_offsetX->setValue(info.offsetX);
    m_offsetY->setValue(info.offsetY);
    // A zero or negative scale shows as 1; the spin box alone would raise it to its minimum of
    // 0.01.
    m_scale->setValue(info.scale > 0.0 ? info.scale : 1.0);
    m_updating = false;
}

CNorvalyVisualLayerInfo CDialogNorvalyVisualLayer::GetInfo() const
{
    CNorvalyVisualLayerInfo info = m_shown;
    info.opacity = static_cast<std::uint8_t>(m_opacity->value());
    info.msxAmount = m_msx->value();
    info.alarmRangeType = m_alarmType->currentData().toInt();
    info.lowerLimit = m_lower->value();
    info.upperLimit = m_upper->value();
    info.offsetX = m_offsetX->value();
    info.offsetY = m_offsetY->value();
    info.scale = m_scale->value();
    return info;
}

void CDialogNorvalyVisualLayer::Apply()
{
    if (m_updating || !m_provider)
        return;
    m_shown = GetInfo();
    m_provider->SetVisualLayerInfo(m_shown);
}

void CDialogNorvalyVisualLayer::ResetAlignment()
{
    if (!m_provider)
        return;
    CNorvalyVisualLayerInfo info = GetInfo();
    // The provider works on a copy, and only the three alignment values are taken back, so
    // opacity, detail and alarm limits stay as the user set them. ShowInfo mutes the signals, so
    // the single Apply at the end sends one update, not three.
    CNorvalyVisualLayerInfo aligned = info;
    m_provider->GetDefaultAlignment(aligned);
    info.offsetX = aligned.offsetX;
    info.offsetY = aligned.offsetY;
    info.scale = aligned.scale;
    ShowInfo(info);
    Apply();
}

void CDialogNorvalyVisualLayer::accept()
{
    Apply();
    QDialog::accept();
}

void CDialogNorvalyVisualLayer::reject()
{
    // Escape and the window's close button end up here too. The comparison uses the controls,
    // whose rounding can make it differ without an edit, as with a detail of 0.123 shown as 0.12;
    // the initial settings are then just sent again.
    if (m_provider && GetInfo() != m_initial)
        m_provider->SetVisualLayerInfo(m_initial);
    QDialog::reject();
}

} // namespace tessaro
