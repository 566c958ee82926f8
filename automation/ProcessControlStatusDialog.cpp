/*
 * Shows the state of automation mode in a pane and keeps it current from mode events, a pane
 * timer, a live supply's statistics and application messages. Run state changes go through
 * ShowRunState, which also settles which collapsible areas show. Device states are read through
 * two watches, and a device label is rewritten only when its watch reports something to show. The
 * frame rate comes from the one supply in m_supply, which FollowSupply switches together with the
 * sink registration. The constructor fills the widgets before it subscribes to the mode and the
 * message bus, and the destructor ends both subscriptions.
 */
#include "automation/ProcessControlStatusDialog.h"

#include "acquisition/RealtimeFrameStatistics.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlPanel.h"
#include "document/ThermoDoc.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/TextTranslation.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace tessaro {

namespace {

// The control id doubles as the Qt object name, so a control can be looked up by that id.
QLabel* MakeText(const char* id, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(id));
    return label;
}

// A state text: one line with room around it for its background.
QLabel* MakeStateText(const char* id, QWidget* parent)
{
    QLabel* label = MakeText(id, parent);
    // A QLabel does not paint its Window colour by default; without this the backgrounds that
    // ShowState puts in the palette would not appear.
    label->setAutoFillBackground(true);
    label->setMargin(2);
    return label;
}

// A round LED of `size` pixels: red when on, green when off.
QPixmap LedPixmap(int icon, int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined pixels. The transparent fill also lets the pane's background
    // show around the disc.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour =
        icon == ProcessControlStatusDialog::kLedOn ? QColor(230, 40, 40) : QColor(40, 190, 70);
    // One pixel stays free on each side, so the outline, which is centred on the edge of the
    // ellipse, is not cut off. Size 32 gives a disc 30 pixels wide.
    const QRectF bounds(1, 1, size - 2, size - 2);
    // The light spot lies a sixth of the size up and left of the centre: for size 32 the disc is
    // centred at (16, 16) and the gradient at about (10.7, 10.7).
    QRadialGradient gradient(bounds.center() - QPointF(size / 6.0, size / 6.0), size / 2.0);
    gradient.setColorAt(0, colour.lighter(170));
    gradient.setColorAt(1, colour.darker(115));
    painter.setBrush(gradient);
    painter.setPen(QPen(colour.darker(160), 1));
    painter.drawEllipse(bounds);
    return pixmap;
}

// Keeps the wait cursor up while a long call runs.
class WaitCursor
{
public:
    // Qt stacks override cursors, so each set needs exactly one restore. The destructor gives it
    // even when the long call throws; a copy would restore a second time, hence the deleted copy
    // operations.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// The panel and its mode are held by reference and must outlive the pane. The header declares
// m_mode ahead of the two watches, so it is bound before they are built on it. The button and
// labels are children of the pane, which deletes them.
ProcessControlStatusDialog::ProcessControlStatusDialog(ProcessControlPanel& panel, QWidget* parent)
    : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal), m_panel(panel), m_mode(panel.GetMode()),
      m_button(new QPushButton(this)), m_runState(MakeStateText("443", this)),
      m_daqState(MakeStateText("803", this)), m_ptzState(MakeStateText("804", this)),
      m_frameRate(MakeText("666", this)), m_ptzInfo(MakeText("667", this)),
      m_systemIcon(MakeText("770", this)), m_systemLabel(MakeText("444", this)),
      m_processIcon(MakeText("771", this)), m_processLabel(MakeText("445", this)), m_collapser(*this),
      m_daqWatch(m_mode), m_ptzWatch(m_mode)
{
    setObjectName(QStringLiteral("ProcessControlStatusDialog"));
    // The pane draws its own background; the header colour shows only around it.
    setAutoFillBackground(true);
    m_button->setObjectName(QStringLiteral("108"));
    m_button->setText(TranslateText("V0009", "Stop").toQString());
    m_systemLabel->setText(TextTranslation::Translate(QStringLiteral("TA001942_System")));
    m_processLabel->setText(TextTranslation::Translate(QStringLiteral("TA001943_Process")));

    // The texts stretch with the width; the button keeps to the right edge.
    auto* top = new QHBoxLayout;
    top->addWidget(m_runState, 1);
    top->addWidget(m_button, 0, Qt::AlignRight);
    auto* leds = new QHBoxLayout;
    leds->addWidget(m_systemIcon);
    leds->addWidget(m_systemLabel);
    leds->addSpacing(12);
    leds->addWidget(m_processIcon);
    leds->addWidget(m_processLabel);
    leds->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_daqState);
    layout->addWidget(m_ptzState);
    layout->addWidget(m_frameRate);
    layout->addWidget(m_ptzInfo);
    layout->addLayout(leds);
    connect(m_button, &QPushButton::clicked, this, &ProcessControlStatusDialog::OnButton);

    // The areas must be registered before ShowRunState, which shows and hides them by name through
    // UpdateAreas.
    RegisterAreas();
    ShowRunState(false);
    RefreshFrameRate(nullptr);
    m_daqWatch.Reset();
    // The state timer polls only while automation mode runs, so this call fills the device texts
    // for the time before that.
    UpdateDAQAndPTZState();

    const ProcessControlPanel::Services& services = m_panel.GetServices();
    services.setTimer(*this, kStateTimer, kStateTimerMs, [this] { OnStateTimer(); });
    // The icon size m_ledSize is still 0 here; LoadLeds computes it before the first LED is drawn.
    LoadLeds();
    UpdateButton();
    m_mode.GetEventSource().AddSink(*this);
    SetEnabled(1);
}

ProcessControlStatusDialog::~ProcessControlStatusDialog()
{
    SetEnabled(0);
    m_mode.GetEventSource().RemoveSink(*this);
    // m_supply is a QPointer: it is null if the supply was destroyed first, and then there is no
    // sink to remove.
    if (m_supply)
        m_supply->RemoveSink(*this);
}

void ProcessControlStatusDialog::RegisterAreas()
{
    // The areas overlap: m_ptzInfo is also in "ptz_info", and the LED controls are also in "leds".
    // A control added here may therefore need an entry in more than one area.
    m_collapser.AddArea(QStringLiteral("running_controls"),
                        {m_frameRate, m_ptzInfo, m_systemIcon, m_systemLabel, m_processIcon, m_processLabel});
    m_collapser.AddArea(QStringLiteral("daq_status"), {m_daqState});
    m_collapser.AddArea(QStringLiteral("ptz_status"), {m_ptzState});
    m_collapser.AddArea(QStringLiteral("ptz_info"), {m_ptzInfo});
    m_collapser.AddArea(QStringLiteral("leds"), {m_systemIcon, m_systemLabel, m_processIcon, m_processLabel});
}

// Sets all that follows from the run state in one place. m_running is stored first because
// UpdateAreas reads it.
void ProcessControlStatusDialog::ShowRunState(bool running)
{
    m_running = running;
    m_button->setText(running ? TranslateText("V0009", "Stop").toQString()
                              : TranslateText("TA001872", "Setup").toQString());
    UpdateAreas();
    if (running)
        ShowState(*m_runState, TranslateText("L0120", "Running"), Look::Green);
    else
        ShowState(*m_runState, TranslateText("L0121", "Stopped"), Look::System);
}

void ProcessControlStatusDialog::UpdateAreas()
{
    // The head is asked directly on each call, whereas the DAQ area relies on what m_daqWatch
    // reports. One answer serves both pan-tilt areas, so they agree with each other.
    const bool ptz = PTZDeviceLink(m_mode).QueryDeviceState();
    m_collapser.ShowArea(QStringLiteral("running_controls"), m_running);
    m_collapser.ShowArea(QStringLiteral("daq_status"), m_daqWatch.IsAvailable());
    m_collapser.ShowArea(QStringLiteral("ptz_status"), ptz);
    m_collapser.ShowArea(QStringLiteral("ptz_info"), ptz);
    m_collapser.ShowArea(QStringLiteral("leds"), true);
    m_collapser.Update();
}

void ProcessControlStatusDialog::ShowState(QLabel& label, const CString& text, Look look)
{
    // This is the application's palette for the label's class, not the label's own, which may
    // still carry a state colour from an earlier call. That is how Look::System undoes a green,
    // blue or red background.
    const QPalette system = QApplication::palette(&label);
    QPalette palette = label.palette();
    if (look == Look::System) {
        palette.setColor(QPalette::WindowText, system.color(QPalette::ButtonText));
        palette.setColor(QPalette::Window, system.color(QPalette::Button));
    } else {
        // System was handled above, so the last branch stands for Red alone. A new Look value
        // would turn red here unless it gets its own case.
        const QColor background = look == Look::Green  ? ProcessControlPanel::kGreen
                                  : look == Look::Blue ? ProcessControlPanel::kBlue
                                                       : ProcessControlPanel::kRed;
        palette.setColor(QPalette::WindowText, ProcessControlPanel::kStateText);
        palette.setColor(QPalette::Window, background);
    }
    label.setPalette(palette);
    label.setText(text.toQString());
}

void ProcessControlStatusDialog::OnAutomationModeStarted()
{
    ShowRunState(true);
    m_panel.ShowStatusPane(ProcessControlPanel::paneStatus);
    // The lock callback is optional and is tested before use, both here and in
    // OnAutomationModeStopped, which releases the lock.
    if (m_panel.GetServices().lockAutomationPane)
        m_panel.GetServices().lockAutomationPane(true);
}

void ProcessControlStatusDialog::OnAutomationModeStopped()
{
    ShowRunState(false);
    if (m_panel.GetServices().lockAutomationPane)
        m_panel.GetServices().lockAutomationPane(false);
}

// The argument is ignored: UpdateLeds reads both flags from the mode, so an event that arrives
// late still shows the present state. The device states are read again too, without waiting for
// the timer.
void ProcessControlStatusDialog::OnSystemFailureChanged(bool)
{
    UpdateDAQAndPTZState();
    UpdateLeds();
}

void ProcessControlStatusDialog::OnAlarmActiveChanged(bool)
{
    UpdateLeds();
}

void ProcessControlStatusDialog::OnStateTimer()
{
    // The timer is set once and goes on firing while automation mode is stopped; the device texts
    // then stay as they were last shown.
    if (m_mode.IsAutomationModeRunning())
        UpdateDAQAndPTZState();
}

void ProcessControlStatusDialog::OnButton()
{
    const ProcessControlPanel::Services& services = m_panel.GetServices();
    try {
        // The mode itself is asked here, not m_running, which only follows the mode's events.
        if (m_mode.IsAutomationModeRunning()) {
            // The cursor lasts for this block only. If the stop throws, it is restored during
            // unwinding, before showError is called.
            const WaitCursor wait;
            m_mode.StopAutomationMode();
        } else if (services.canOpenSetup() && services.openSetupDialog) {
            // The button may be clicked between two idle ticks: the precondition is asked again.
            if (QDialog* dialog = services.openSetupDialog())
                connect(dialog, &QDialog::finished, this, &ProcessControlStatusDialog::UpdateButton);
        }
    } catch (const CException& e) {
        // Qt does not support exceptions that leave a slot, so both kinds caught here end as a
        // message to the user.
        services.showError(e.GetErrorMessage());
    } catch (const std::exception& e) {
        services.showError(CString(e.what()));
    }
    // A stop may have changed what the button can do. A setup dialog opened above may still be
    // open; its finished signal calls UpdateButton again when it closes.
    UpdateButton();
}

void ProcessControlStatusDialog::UpdateButton()
{
    // This runs on every idle tick, so the widget is touched only when its state changes. While
    // automation mode runs, canOpenSetup is not asked, because the button then serves to stop.
    const bool enable = m_mode.IsAutomationModeRunning() || m_panel.GetServices().canOpenSetup();
    if (m_button->isEnabled() != enable)
        m_button->setEnabled(enable);
}

void ProcessControlStatusDialog::UpdateDAQAndPTZState()
{
    bool available = false;
    int state = 0;
    if (m_daqWatch.Update(available, state)) {
        // With no DAQ state available the text is emptied and the system colours return, so an old
        // state does not linger.
        if (!available) {
            ShowState(*m_daqState, CString(), Look::System);
        } else {
            // Recovering and failed are both red and differ by text only. A state outside the
            // listed cases gives an empty blue label.
            switch (state) {
            case DAQDevicePool::StateReady:
                ShowState(*m_daqState, TranslateText("TA002298", "DAQ OK"), Look::Green);
                break;
            case DAQDevicePool::StateNotReady:
            case DAQDevicePool::StateNotReadyOther:
                ShowState(*m_daqState, TranslateText("TA002299", "DAQ not ready"), Look::Blue);
                break;
            case DAQDevicePool::StateRecovering:
            case DAQDevicePool::StateRecoverable:
                ShowState(*m_daqState, TranslateText("TA002300", "DAQ recovering"), Look::Red);
                break;
            case DAQDevicePool::StateFailed:
                ShowState(*m_daqState, TranslateText("TA002301", "DAQ failed"), Look::Red);
                break;
            default:
                ShowState(*m_daqState, CString(), Look::Blue);
                break;
            }
        }
    }

    bool connected = false;
    bool ready = false;
    if (m_ptzWatch.Poll(connected, ready)) {
        // ready counts only while the head is connected: an unconnected head gives an empty label,
        // not "P&T failed".
        if (!connected)
            ShowState(*m_ptzState, CString(), Look::System);
        else if (ready)
            ShowState(*m_ptzState, TranslateText("TA002422", "P&T OK"), Look::Green);
        else
            ShowState(*m_ptzState, TranslateText("TA002423", "P&T failed"), Look::Red);
    }
    CString text;
    // This text has its own test, apart from Poll, so it can change while the state label stays as
    // it is.
    if (m_ptzWatch.RefreshStatusText(text))
        m_ptzInfo->setText(text.toQString());
}

// The size is computed in integers with a lower bound: 96 DPI gives 32 pixels, 144 DPI gives 48,
// and 40 DPI would give 13, which is raised to 16.
void ProcessControlStatusDialog::LoadLeds()
{
    // The toolbar icon size for 32 pixels at the pane's DPI.
    m_ledSize = std::max(16, 32 * logicalDpiX() / 96);
    // 0 is neither kLedOff nor kLedOn, so UpdateLeds finds both icons out of date and draws them
    // again at the new size.
    m_systemLed = 0;
    m_processLed = 0;
    UpdateLeds();
}

void ProcessControlStatusDialog::UpdateLeds()
{
    // `shown` refers to the member that remembers the icon last drawn, so a pixmap is painted only
    // when the icon changes or LoadLeds has reset that member.
    const auto show = [this](QLabel& label, int& shown, bool on) {
        const int icon = on ? kLedOn : kLedOff;
        if (icon == shown)
            return;
        shown = icon;
        label.setPixmap(LedPixmap(icon, m_ledSize));
    };
    show(*m_systemIcon, m_systemLed, m_mode.HasSystemFailure());
    show(*m_processIcon, m_processLed, m_mode.IsAlarmActive());
}

// Moves the pane to another supply, or to none when given null. A repeated call with the same
// supply adds no second sink registration, but it still resets the frame rate text.
void ProcessControlStatusDialog::FollowSupply(RealtimeSupply* supply)
{
    if (m_supply != supply) {
        if (m_supply)
            m_supply->RemoveSink(*this);
        m_supply = supply;
        if (supply)
            supply->AddSink(*this);
    }
    RefreshFrameRate(nullptr);
}

void ProcessControlStatusDialog::RefreshFrameRate(const RealtimeFrameRates* rates)
{
    // Without a supply `rates` is not looked at. With one, a null `rates` comes from FollowSupply,
    // ahead of the statistics that follow.
    const CString text =
        m_supply ? FormatProcessingFrameRate(rates, m_supply->GetParameters().ProcessingFrameRateUnit)
                 : TranslateText("TA001873", "Image acquisition is not running.");
    m_frameRate->setText(text.toQString());
}

void ProcessControlStatusDialog::OnFrameStatistics(RealtimeSupply* supply, RealtimeFrameRates* rates)
{
    // Statistics from a supply the pane no longer follows are dropped, so they cannot overwrite
    // the current text.
    if (supply == m_supply)
        RefreshFrameRate(rates);
}

void ProcessControlStatusDialog::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::IdleTick:
        UpdateButton();
        break;
    case AppMsg::DpiChanged:
        LoadLeds();
        break;
    case AppMsg::LiveSourceAttached:
        // A sender of another type gives null and the message is ignored. FollowSupply accepts a
        // null supply, so the result needs no test here.
        if (const auto* document = dynamic_cast<const ThermoDoc*>(message.sender))
            FollowSupply(GetRealtimeSupply(*document));
        break;
    case AppMsg::LiveSourceDetaching:
        FollowSupply(nullptr);
        break;
    default:
        break;
    }
}

} // namespace tessaro
