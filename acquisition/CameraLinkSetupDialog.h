#pragma once
// CameraLinkSetupDialog: "Acquisition Setup" (command "Connect"). The user chooses the frame
// source among the real-time library's drivers, connects it (the stored parameters of the driver
// are tried first, then the source's own connection window), may open the source's configuration,
// and edits the acquisition parameters. Start stores everything in the project, closes the open
// document (with its save prompts; a document the user keeps open keeps the dialog open) and
// makes the live supply from the source; a failure is shown and the dialog stays.
//
// With a master project the source and its connection come from the master: the source choice,
// Connect and Configure are disabled and a notice says so.
//
// The dialog owns its source until Start hands it to the supply; it destroys one it still owns.
// User-interface thread only.
#include "acquisition/CameraLinkDialogCommonBase.h"
#include "platform/zentaro/ThermoImageSource.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tessaro {

class Project;
class ThermoImageSourceFactory;

class CameraLinkSetupDialog : public CameraLinkDialogCommonBase
{
public:
    CameraLinkSetupDialog(Project& project, QWidget* parent);
    ~CameraLinkSetupDialog() override;

    // Loads the settings and fills the controls; false (after the error box "No frame sources!")
    // when the real-time library offers no source. exec runs it first and ends with Rejected then.
    bool Initialise();
    int exec() override;

    // Start (see above).
    void accept() override;

    ThermoImageSource* GetSource() const { return m_source.get(); }
    // The controls, for tests (object names: "source", "connect", "configure", "status",
    // "masterNotice", "start").
    QComboBox* SourceBox() const { return m_sourceBox; }
    QPushButton* ConnectButton() const { return m_connect; }
    QPushButton* ConfigureButton() const { return m_configure; }
    QLabel* StatusText() const { return m_status; }
    QLabel* MasterNotice() const { return m_masterNotice; }
    QPushButton* StartButton() const { return m_start; }

    // The handlers of the source choice, Connect and Configure.
    void OnSourceSelected();
    void OnConnect();
    void OnConfigure();

private:
    const ThermoImageSourceFactory* SelectedFactory() const;
    void UpdateStatus();
    // The document open now closes (its save prompts); false when the user kept it open.
    bool CloseOpenDocument();

    Project& m_project;
    CameraLinkSettings m_settings;
    ThermoImageSourcePtr m_source;
    const ThermoImageSourceFactory* m_sourceFactory = nullptr; // the factory that made m_source
    bool m_initialised = false;
    QLabel* m_masterNotice;
    QComboBox* m_sourceBox;
    QPushButton* m_connect;
    QPushButton* m_configure;
    QLabel* m_status;
    QPushButton* m_start;
};

} // namespace tessaro
