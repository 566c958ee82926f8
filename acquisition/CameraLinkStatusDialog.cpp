/*
 * Shows the live supply of a document and passes the user's commands on to it. Application
 * messages tell the pane which document to follow and when its supply comes or goes; Attach and
 * Detach then change the supply pointer, the sink registration and the shown state together. From
 * there the supply's callbacks drive the refreshes of rates, icon and buttons. Button states come
 * from GetSupplyCommandState, which the Start/Stop, Controls and Change handlers ask again before
 * they act. A list of the existing panes lets the static functions refresh those that show a
 * changed supply.
 */
#include "acquisition/CameraLinkStatusDialog.h"

#include "acquisition/CameraLinkConnection.h"
#include "acquisition/CameraLinkSettings.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/AppMessageTypes.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "panes/ToolsPanel.h"
#include "platform/framework/TextTranslation.h"
#include "platform/zentaro/ImagerEvent.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <vector>

namespace tessaro {

namespace {

// The tools panel holds the pane as its camera-link status page.
const bool registered =
    ToolsPanel::AddToolWindowMaker(ToolsPanel::paneCameraLinkStatus, [](ToolsPanel& panel) {
        // The project is looked up when the maker runs, not while the maker is being registered
        // during static initialisation.
        return ToolsPanel::ToolWindow{
            new CameraLinkStatusDialog(Project::Instance(), &panel), {}, {}}; // owned by the panel
    });

QLabel* MakeText(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* MakeButton(const char* name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

ThermoDoc* DocumentOf(const AppMessage& message)
{
    // Gives null when the sender is no document, so each message handler tests the result before
    // using it.
    return dynamic_cast<ThermoDoc*>(message.sender);
}

QString Translated(const char* key, const char* text)
{
    return TranslateText(key, text).toQString();
}

// The panes that exist now, in creation order; user-interface thread only.
std::vector<CameraLinkStatusDialog*>& Panes()
{
    // Built at the first call, so the list does not depend on the order in which static objects of
    // different files are initialised.
    static std::vector<CameraLinkStatusDialog*> panes;
    return panes;
}

} // namespace

// The widgets that describe a supply are children of m_connectedArea, so showing or hiding that
// area covers them all. Members are initialised in the order of their declaration, so
// m_connectedArea has to be declared before the widgets that take it as parent.
CameraLinkStatusDialog::CameraLinkStatusDialog(Project& project, QWidget* parent)
    : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal), m_project(project),
      m_camera(MakeText("camera", this)), m_connect(MakeButton("connect", this)),
      m_connectedArea(new QWidget(this)), m_startStop(MakeButton("startStop", m_connectedArea)),
      m_holdResume(MakeButton("holdResume", m_connectedArea)),
      m_controls(MakeButton("controls", m_connectedArea)),
      m_requested(MakeText("requestedRate", m_connectedArea)),
      m_acquisitionRate(MakeText("acquisitionRate", m_connectedArea)),
      m_displayRate(MakeText("displayRate", m_connectedArea)),
      m_averaging(MakeText("averaging", m_connectedArea)), m_history(MakeText("history", m_connectedArea)),
      m_change(MakeButton("change", m_connectedArea)), m_iconLabel(MakeText("icon", m_connectedArea))
{
    setObjectName(QStringLiteral("CameraLinkStatusDialog"));
    setWindowTitle(Translated("TA001892", "Image Acquisition"));
    QFont bold = m_camera->font();
    bold.setBold(true);
    m_camera->setFont(bold);
    m_controls->setText(TextTranslation::Translate(QStringLiteral("**(TA001932A_Camera Controls)")));
    m_change->setText(TextTranslation::Translate(QStringLiteral("**(D0259_Change) ...")));
    m_connectedArea->setObjectName(QStringLiteral("connectedArea"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_camera, 1);
    top->addWidget(m_connect);
    auto* connected = new QGridLayout(m_connectedArea);
    // Without margins of its own the area lines up with the camera name and the Connect button
    // above it.
    connected->setContentsMargins(0, 0, 0, 0);
    // Two short rows of buttons, so that the pane fits the Tools Panel's default width: the
    // acquisition's state above the rates, the camera's and the acquisition's settings below.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_startStop);
    buttons->addWidget(m_holdResume);
    buttons->addStretch(1);
    buttons->addWidget(m_iconLabel);
    auto* settings = new QHBoxLayout;
    settings->addWidget(m_controls);
    settings->addWidget(m_change);
    settings->addStretch(1);
    connected->addLayout(buttons, 0, 0);
    connected->addWidget(m_requested, 1, 0);
    connected->addWidget(m_acquisitionRate, 2, 0);
    connected->addWidget(m_displayRate, 3, 0);
    connected->addWidget(m_averaging, 4, 0);
    connected->addWidget(m_history, 5, 0);
    connected->addLayout(settings, 6, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_connectedArea);
    // The stretch takes the spare height, so the rows stay at the top, also when the connected
    // area is hidden.
    layout->addStretch(1);

    connect(m_connect, &QPushButton::clicked, this, &CameraLinkStatusDialog::OnConnectDisconnect);
    connect(m_startStop, &QPushButton::clicked, this, &CameraLinkStatusDialog::OnStartStop);
    connect(m_holdResume, &QPushButton::clicked, this, &CameraLinkStatusDialog::OnHoldResume);
    connect(m_controls, &QPushButton::clicked, this, &CameraLinkStatusDialog::OnControls);
    connect(m_change, &QPushButton::clicked, this, &CameraLinkStatusDialog::OnChange);

    // Puts all texts and buttons into the unconnected state before the pane joins the project's
    // sinks and the list of panes. A supply that already exists is not looked up here; it is found
    // through TrackDocument or a later message.
    Detach();
    m_project.AddSink(*this);
    SetEnabled(1);
    Panes().push_back(this);
}

CameraLinkStatusDialog::~CameraLinkStatusDialog()
{
    // Leaves the list first, so RefreshPanesOf cannot reach a pane that is being destroyed. The
    // sinks are removed because the project and the supply may outlive the pane and would call
    // into it.
    std::erase(Panes(), this);
    SetEnabled(0);
    m_project.RemoveSink(*this);
    if (m_supply)
        m_supply->RemoveSink(*this);
}

void CameraLinkStatusDialog::TrackDocument(ThermoDoc* document)
{
    // Another document, or null, drops the supply of the old one before the new document is
    // stored.
    if (m_document && m_document != document)
        Detach();
    // A document without a supply is remembered too, so that its later detach and reset messages
    // are recognised.
    m_document = document;
    if (document && GetRealtimeSupply(*document))
        Attach(document);
}

void CameraLinkStatusDialog::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::ApplicationModeChanged:
        UpdateEnabledStates();
        break;
    case AppMsg::ContentLoaded:
        if (ThermoDoc* document = DocumentOf(message))
            TrackDocument(document);
        break;
    case AppMsg::ContentReset:
        // The reset of some other document must not clear this pane. For its own document both the
        // supply and the document are forgotten, so the next one can be adopted.
        if (ThermoDoc* document = DocumentOf(message); document && document == m_document) {
            Detach();
            m_document = nullptr;
        }
        break;
    case AppMsg::LiveSourceAttached:
        if (ThermoDoc* document = DocumentOf(message)) {
            // When no document is followed yet, the one that gets a live source is adopted;
            // otherwise its later detach and reset messages would fail the comparison with
            // m_document.
            if (!m_document)
                m_document = document;
            Attach(document);
        }
        break;
    case AppMsg::LiveSourceDetaching:
        // Here the supply goes but the document stays remembered, in contrast to ContentReset.
        if (ThermoDoc* document = DocumentOf(message); document && document == m_document)
            Detach();
        break;
    default:
        break;
    }
}

void CameraLinkStatusDialog::Attach(ThermoDoc* document)
{
    RealtimeSupply* supply = document ? GetRealtimeSupply(*document) : nullptr;
    // Attaching the supply already shown must not add the sink a second time, yet the texts and
    // states below are still refreshed. This matters because both ContentLoaded and
    // LiveSourceAttached can lead here for one document.
    if (m_supply != supply) {
        if (m_supply)
            m_supply->RemoveSink(*this);
        m_supply = supply;
        if (supply)
            supply->AddSink(*this);
    }
    // The measured rates start hidden and appear with the next OnFrameStatistics.
    RefreshTexts(true);
    m_connectedArea->setVisible(supply != nullptr);
    if (supply)
        SetIcon(IconConnected);
    UpdateEnabledStates();
}

void CameraLinkStatusDialog::Detach()
{
    if (m_supply)
        m_supply->RemoveSink(*this);
    // Cleared before the refreshes below, since they read m_supply to decide between the connected
    // and the unconnected state.
    m_supply = nullptr;
    RefreshTexts(true);
    m_connectedArea->setVisible(false);
    SetIcon(IconLost);
    UpdateEnabledStates();
}

// The icon label lies in the connected area, so the warning set by Detach is not seen. It shows
// when the camera is lost while the supply is still attached.
void CameraLinkStatusDialog::SetIcon(int icon)
{
    m_icon = icon;
    const QStyle::StandardPixmap pixmap =
        icon == IconConnected ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning;
    m_iconLabel->setPixmap(style()->standardIcon(pixmap).pixmap(16, 16));
    m_iconLabel->setToolTip(icon == IconConnected ? Translated("TA000131", "Connected")
                                                  : Translated("CV0109", "Connection lost"));
}

void CameraLinkStatusDialog::RefreshTexts(bool hideRates)
{
    // "Not connected" remains when there is no supply. A supply whose source is missing or gives
    // no name still reads "Connected".
    CString camera = TranslateText("TA000856", "Not connected");
    if (m_supply) {
        const ThermoImageSource* source = m_supply->GetImageSource();
        camera = source ? GetConnectedImagerName(*source) : CString();
        if (camera.IsEmpty())
            camera = TranslateText("TA000131", "Connected");
    }
    m_camera->setText(camera.toQString());
    if (m_supply) {
        const RealtimeSupplyParameters& p = m_supply->GetParameters();
        CString requested = FormatRequestedFrameRate(p.FrameRate, p.FrameRateUnit);
        // The processing rate is added in brackets when its number or its unit differs. The two
        // are not converted for this: 10 frames per second and a period of equal length count as
        // different and are both shown.
        if (p.ProcessingFrameRate != p.FrameRate || p.ProcessingFrameRateUnit != p.FrameRateUnit) {
            CString processing;
            FrameRateWithUnitToString(p.ProcessingFrameRate, p.ProcessingFrameRateUnit, processing, 1);
            requested += " (" + processing + ")";
        }
        m_requested->setText(requested.toQString());
    } else {
        m_requested->clear();
    }
    RefreshRates(hideRates);
    RefreshAveragingAndHistory();
}

// Without a supply the default rates and unit are passed on, and the first argument of the
// formatting call has them hidden.
void CameraLinkStatusDialog::RefreshRates(bool hide)
{
    RealtimeFrameRates rates;
    e_FrameRateUnit unit = FrameRateUnitFramesPerSecond;
    if (m_supply) {
        m_supply->GetStatistics().CopyRates(rates);
        // The display rate is shown in the acquisition unit as well, not in the processing unit.
        unit = m_supply->GetParameters().FrameRateUnit;
    }
    CString acquisition;
    CString display;
    // A stopped supply measures nothing: its last rates are not shown as if it still ran.
    FormatAcquisitionRates(hide || !m_supply || !m_supply->IsRunning(), &rates, unit, acquisition, display);
    m_acquisitionRate->setText(acquisition.toQString());
    m_displayRate->setText(display.toQString());
}

void CameraLinkStatusDialog::RefreshAveragingAndHistory()
{
    if (!m_supply) {
        m_averaging->clear();
        m_history->clear();
        return;
    }
    const RealtimeSupplyParameters& p = m_supply->GetParameters();
    RealtimeFrameRates rates;
    m_supply->GetStatistics().CopyRates(rates);
    // The measured processing rate is preferred, and the configured one stands in until something
    // has been measured. A history of 100 frames covers 2 seconds at a measured 50 frames per
    // second, but about 1.7 seconds at a configured 60.
    const double fps = rates.processingDelivered > 0
                           ? rates.processingDelivered
                           : FrameRateWithUnitToFPS(p.ProcessingFrameRate, p.ProcessingFrameRateUnit);
    // The translated text serves as the format, so a translation has to keep one %d and one %s in
    // this order.
    const CString history =
        FormatString(TranslateText("TA001890", "History: %d frms (%s)").GetString(), p.BufferLengthInFrames,
                     TimeLengthString(p.BufferLengthInFrames, fps).GetString());
    // One frame means no averaging. The history text then moves up into the averaging row, so no
    // empty row is left above it.
    if (p.FramesToAverage > 1) {
        m_averaging->setText(Translated("S0157", "Averaging") + QStringLiteral(": ") +
                             QString::number(p.FramesToAverage));
        m_history->setText(history.toQString());
    } else {
        m_averaging->setText(history.toQString());
        m_history->clear();
    }
}

void CameraLinkStatusDialog::UpdateEnabledStates()
{
    const bool automation = IsAutomationModeAcquiring();
    // Also called without a supply, with a null pointer, so the states of the hidden buttons are
    // set in that case too.
    const LiveAcquisitionService::SupplyCommandState state =
        GetSupplyCommandState(m_supply.data(), automation);
    m_connect->setText(TextTranslation::Translate(m_supply ? QStringLiteral("**(TA001575A_Disconnect)")
                                                           : QStringLiteral("**(TA001575_Connect)")));
    // Acquiring automation blocks Disconnect but not Connect, as the test also asks for a supply.
    // While the live link is changing the button is disabled in both roles.
    m_connect->setEnabled(!(automation && m_supply) && !IsLiveLinkChanging());
    m_startStop->setText(state.running ? Translated("V0009", "Stop") : Translated("V0002", "Start"));
    m_startStop->setEnabled(state.startStopEnabled);
    m_holdResume->setText(state.held ? Translated("TA001888", "Resume") : Translated("TA001887", "Hold"));
    m_holdResume->setEnabled(state.holdEnabled);
    m_controls->setEnabled(state.controlsEnabled);
    m_change->setEnabled(state.changeEnabled);
}

void CameraLinkStatusDialog::ReloadCameraLinkSettings(RealtimeSupply& supply, const Project& project)
{
    supply.ReloadCameraLinkSettings(project);
    RefreshPanesOf(supply);
}

bool CameraLinkStatusDialog::ChangeAcquisitionParameters(RealtimeSupply& supply, Project& project,
                                                         QWidget* parent)
{
    // The supply may be deleted while the user has the dialog open. The guarded pointer turns null
    // then, and the refresh is skipped.
    const QPointer<RealtimeSupply> alive(&supply);
    // The namespace is needed: inside the class the plain name finds this member function, which
    // would call itself without end.
    if (!tessaro::ChangeAcquisitionParameters(supply, project, parent))
        return false;
    if (alive)
        RefreshPanesOf(*alive);
    // The answer tells that the change was made, even if the supply has gone since and no pane was
    // refreshed.
    return true;
}

// Refreshes the panes that show this supply, with the measured rates hidden: they belong to the
// old settings until new statistics arrive.
void CameraLinkStatusDialog::RefreshPanesOf(const RealtimeSupply& supply)
{
    for (CameraLinkStatusDialog* pane : Panes()) {
        if (pane->m_supply == &supply)
            pane->RefreshTexts(true);
    }
}

void CameraLinkStatusDialog::OnRealtimeSupplyStarted(RealtimeSupply*)
{
    // The rates are left alone here; they are filled by the first statistics of the running
    // supply.
    UpdateEnabledStates();
}

void CameraLinkStatusDialog::OnRealtimeSupplyStopped(RealtimeSupply*)
{
    // Hidden explicitly, so the result does not depend on whether the supply already reports
    // itself as not running during this call.
    RefreshRates(true);
    UpdateEnabledStates();
}

void CameraLinkStatusDialog::OnLiveDisplayChanged(RealtimeSupply*, bool)
{
    UpdateEnabledStates();
}

void CameraLinkStatusDialog::OnCameraLost(RealtimeSupply*)
{
    // A lost camera does not detach the supply, so the texts and the buttons keep their state and
    // the icon alone tells of it.
    SetIcon(IconLost);
}

void CameraLinkStatusDialog::OnCameraRestored(RealtimeSupply*)
{
    SetIcon(IconConnected);
    // Rates measured before the loss are not shown again; the next statistics bring new ones.
    RefreshRates(true);
}

void CameraLinkStatusDialog::OnFrameStatistics(RealtimeSupply*, RealtimeFrameRates*)
{
    RefreshRates(false);
    // The time the history covers follows the measured processing rate, so it is worked out again
    // with each set of statistics.
    RefreshAveragingAndHistory();
}

void CameraLinkStatusDialog::OnImagerEvent(RealtimeSupply* supply, ImagerEvent* event)
{
    // Parameters that the camera reports as changed are stored at once, so the next connection
    // with this driver starts from them. With a master project SaveConnectParameters writes
    // nothing.
    if (event && event->type == ImagerEventParametersChanged && supply && supply->GetImageSource())
        SaveConnectParameters(m_project, *supply->GetImageSource());
}

void CameraLinkStatusDialog::OnProjectOpened(Project&)
{
    setWindowTitle(Translated("TA001892", "Image Acquisition"));
}

void CameraLinkStatusDialog::OnConnectDisconnect()
{
    // This is the same test that chooses the button's text, so the click does what the button
    // says. The pane is not changed here: Detach runs when the document announces that its live
    // source is leaving.
    if (m_supply) {
        // A supply without a document cannot be disconnected from here, and the click has no
        // effect.
        if (ThermoDoc* document = m_supply->GetDocument())
            DisconnectSupply(*document);
    } else {
        ShowCameraLinkSetupDialog(window());
    }
}

void CameraLinkStatusDialog::OnStartStop()
{
    // The state is asked again because the supply or the automation may have changed since the
    // button was last enabled.
    if (m_supply && GetSupplyCommandState(m_supply.data(), IsAutomationModeAcquiring()).startStopEnabled)
        StartOrStopSupply(*m_supply);
    // Runs even when nothing was started or stopped, which corrects a button whose state was out
    // of date.
    UpdateEnabledStates();
}

void CameraLinkStatusDialog::OnHoldResume()
{
    // Hold and Resume need a running supply; for a stopped one the click just refreshes the
    // buttons.
    if (m_supply && m_supply->IsRunning())
        ToggleLiveDisplay(*m_supply);
    UpdateEnabledStates();
}

void CameraLinkStatusDialog::OnControls()
{
    if (m_supply && GetSupplyCommandState(m_supply.data(), IsAutomationModeAcquiring()).controlsEnabled)
        ShowCameraControls(*m_supply, m_project, window());
}

void CameraLinkStatusDialog::OnChange()
{
    if (!m_supply || !GetSupplyCommandState(m_supply.data(), IsAutomationModeAcquiring()).changeEnabled)
        return;
    // Inside the class this name means the static member, so all panes on the supply are refreshed
    // after the change, not just this one.
    ChangeAcquisitionParameters(*m_supply, m_project, window());
}

} // namespace tessaro
