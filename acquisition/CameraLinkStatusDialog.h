#pragma once
// CameraLinkStatusDialog: the "Image Acquisition" pane of the tools panel. It follows the live
// document through the bus and shows whether a camera feeds it: the camera's name, the requested
// rate (with the processing rate when it differs), the measured acquisition and display rates,
// the averaging and the history the document keeps, and the connection state as an icon. Its
// buttons are those of the application's camera commands (CameraLinkConnection.h): Connect or
// Disconnect, Start/Stop, Hold/Resume, the camera's own controls and Change. Disconnected, only
// the name ("Not connected") and Connect are shown.
//
// The measured rates are shown only while the supply runs: stopped, "--" stands in their place.
// It listens to the attached supply (rates, lost and restored camera, start, stop, hold) and
// keeps the source's connection parameters in the project when the source reports them changed
// (imager event 0). User-interface thread only; detaches from the supply when destroyed.
#include "acquisition/RealtimeSupply.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "app/AppMessageSubscriber.h"
#include "app/ProjectEventSink.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tessaro {

class Project;

class CameraLinkStatusDialog : public QWidget,
                               public AppMessageSubscriber,
                               public RealtimeSupplyEventSink,
                               public ProjectEventSink
{
public:
    // The connection icons: good and lost.
    static constexpr int IconConnected = 383;
    static constexpr int IconLost = 384;

    CameraLinkStatusDialog(Project& project, QWidget* parent);
    ~CameraLinkStatusDialog() override;

    // Follows the document: attaches to its supply when it has one (null: forgets the document).
    void TrackDocument(ThermoDoc* document);
    RealtimeSupply* GetSupply() const { return m_supply.data(); }
    // The icon shown (IconConnected, IconLost; 0 before the first attach or detach).
    int GetConnectionIcon() const { return m_icon; }
    // Refreshes the enabled states and the button texts.
    void UpdateEnabledStates();
    // Applies the project's camera-link settings to the supply (an unattended restart reuses a
    // running link); every pane attached to it shows the new requested rate, averaging and history.
    static void ReloadCameraLinkSettings(RealtimeSupply& supply, const Project& project);
    // Change: the adjust dialog for the supply, from the pane's button and from the application's
    // command alike; on OK every pane attached to the supply shows the new requested rate,
    // averaging and history, the measured rates hidden until new ones come. True on OK.
    static bool ChangeAcquisitionParameters(RealtimeSupply& supply, Project& project, QWidget* parent);

    void OnAppMessage(const AppMessage& message) override;
    void OnRealtimeSupplyStarted(RealtimeSupply* supply) override;
    void OnRealtimeSupplyStopped(RealtimeSupply* supply) override;
    void OnLiveDisplayChanged(RealtimeSupply* supply, bool liveDisplay) override;
    void OnCameraLost(RealtimeSupply* supply) override;
    void OnCameraRestored(RealtimeSupply* supply) override;
    void OnFrameStatistics(RealtimeSupply* supply, RealtimeFrameRates* rates) override;
    void OnImagerEvent(RealtimeSupply* supply, ImagerEvent* event) override;
    void OnProjectOpened(Project& project) override;

    // The buttons' handlers.
    void OnConnectDisconnect();
    void OnStartStop();
    void OnHoldResume();
    void OnControls();
    void OnChange();

    // The controls, by object name: "camera", "connect", "startStop", "holdResume", "controls",
    // "requestedRate", "acquisitionRate", "displayRate", "averaging", "history", "change", "icon".
    QLabel* CameraText() const { return m_camera; }
    QPushButton* ConnectButton() const { return m_connect; }
    QPushButton* StartStopButton() const { return m_startStop; }
    QPushButton* HoldResumeButton() const { return m_holdResume; }
    QPushButton* ControlsButton() const { return m_controls; }
    QPushButton* ChangeButton() const { return m_change; }
    QLabel* RequestedRateText() const { return m_requested; }
    QLabel* AcquisitionRateText() const { return m_acquisitionRate; }
    QLabel* DisplayRateText() const { return m_displayRate; }
    QLabel* AveragingText() const { return m_averaging; }
    QLabel* HistoryText() const { return m_history; }
    QWidget* ConnectedArea() const { return m_connectedArea; }

private:
    void Attach(ThermoDoc* document);
    void Detach();
    void SetIcon(int icon);
    // RefreshTexts (hiding the rates) on every pane attached to the supply.
    static void RefreshPanesOf(const RealtimeSupply& supply);
    void RefreshTexts(bool hideRates);
    void RefreshRates(bool hide);
    void RefreshAveragingAndHistory();

    Project& m_project;
    QPointer<ThermoDoc> m_document;
    QPointer<RealtimeSupply> m_supply;
    int m_icon = 0;
    QLabel* m_camera;
    QPushButton* m_connect;
    QWidget* m_connectedArea;
    QPushButton* m_startStop;
    QPushButton* m_holdResume;
    QPushButton* m_controls;
    QLabel* m_requested;
    QLabel* m_acquisitionRate;
    QLabel* m_displayRate;
    QLabel* m_averaging;
    QLabel* m_history;
    QPushButton* m_change;
    QLabel* m_iconLabel;
};

} // namespace tessaro
