/*
 * Builds the GPS group on first activation, shows the tracker's settings in it and passes a user's
 * change straight to the GPSTracker singleton. The settings found at opening are kept aside, and
 * OnCancel writes them back. A timer owned by the page and the user's clicks both end in
 * UpdatePosition, which refreshes the label from the tracker's current frame.
 */
#include "app/AppSettingsOthersPage.h"

#include "app/GPSTracker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

namespace {

QString Name(int id)
{
    return QString::number(id);
}

} // namespace

AppSettingsOthersPage::AppSettingsOthersPage(QWidget* parent)
    : AppSettingsPage(CString("TA001777_Others"), parent)
{
    setObjectName(QStringLiteral("AppSettingsOthersPage"));
}

AppSettingsOthersPage::~AppSettingsOthersPage() = default;

void AppSettingsOthersPage::OnInitDialog()
{
    auto* group = new QGroupBox(QStringLiteral("TA001272_GPS Data"), this);
    m_enable = new QCheckBox(QStringLiteral("**(D0015_Enable):"), group);
    m_enable->setObjectName(Name(IDC_GPS_ENABLE));
    m_port = new QComboBox(group);
    m_port->setObjectName(Name(IDC_GPS_PORT));
    m_position = new QLabel(group);
    m_position->setObjectName(Name(IDC_GPS_POSITION));
    m_position->setAlignment(Qt::AlignCenter);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_enable, 0, 0);
    grid->addWidget(m_port, 0, 1);
    grid->addWidget(m_position, 1, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    const GPSTracker& tracker = GPSTracker::Instance();
    m_keptEnabled = tracker.IsEnabled();
    m_keptPort = tracker.GetPort();
    m_enable->setChecked(m_keptEnabled);
    // The ports of this system by device name; a configured port that is not present now (a
    // receiver unplugged) stays on the list, so that it is not replaced unasked.
    QStringList ports = GPSTracker::GetAvailablePorts();
    // Example: with COM7 configured and only COM3 present, the list becomes COM3, COM7, and COM7
    // is selected below.
    if (!m_keptPort.IsEmpty() && !ports.contains(m_keptPort.toQString()))
        ports.append(m_keptPort.toQString());
    m_port->addItems(ports);
    const int kept = m_port->findText(m_keptPort.toQString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Without a match the first port is shown; -1 leaves an empty list unselected. Filling the box
    // does not touch the tracker, as activated is not emitted by setCurrentIndex: a port merely
    // shown here is applied with the user's next click or choice.
    m_port->setCurrentIndex(kept >= 0 ? kept : (m_port->count() > 0 ? 0 : -1));
    m_port->setEnabled(m_enable->isChecked());

    m_timer = new QTimer(this);
    m_timer->setInterval(kPositionTimerMs);
    connect(m_timer, &QTimer::timeout, this, &AppSettingsOthersPage::UpdatePosition);
    m_timer->start();
    UpdatePosition();

    connect(m_enable, &QCheckBox::clicked, this, [this] {
        // The tracker gets the settings first, so that the position read afterwards comes from its
        // new state.
        ApplySettings();
        m_port->setEnabled(m_enable->isChecked());
        UpdatePosition();
    });
    connect(m_port, &QComboBox::activated, this, [this] {
        ApplySettings();
        UpdatePosition();
    });
    AppSettingsPage::OnInitDialog();
}

void AppSettingsOthersPage::ApplySettings()
{
    GPSTracker::Instance().SetSettings(m_enable->isChecked(), CString(m_port->currentText()));
}

void AppSettingsOthersPage::UpdatePosition()
{
    CGPSFrame frame;
    if (m_enable->isChecked() && GPSTracker::Instance().GetCurrentFrame(frame))
        m_position->setText(frame.GetLatLongString(1).toQString());
    else
        m_position->clear();
}

void AppSettingsOthersPage::OnCancel()
{
    // On a page that was not shown the kept values are still the initial ones, off and no port;
    // writing them back would switch the receiver off.
    if (IsInitialised())
        GPSTracker::Instance().SetSettings(m_keptEnabled, m_keptPort);
    AppSettingsPage::OnCancel();
}

} // namespace tessaro
