/*
 * Builds the dialog around one source object that follows the driver box. Initialise fills the box
 * and the parameters, OnSourceSelected replaces the source, OnConnect and OnConfigure act on it,
 * and these handlers end in UpdateStatus, which derives texts and button states from the source
 * itself. m_initialised mutes the box's signal until the list is complete. accept depends on its
 * order: settings are read and saved, the open document is closed, and then the source moves into
 * the new supply, after which the dialog needs a fresh source if the start failed.
 */
#include "acquisition/CameraLinkSetupDialog.h"

#include "acquisition/RealtimeSupply.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocFileOps.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/TextTranslation.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

constexpr const char* kMultiSourceId = "Multi";
// The error-state bit of the event log that a new connection clears.
constexpr std::uint32_t kConnectionErrorState = 2;

} // namespace

CameraLinkSetupDialog::CameraLinkSetupDialog(Project& project, QWidget* parent)
    : CameraLinkDialogCommonBase(parent), m_project(project),
      m_masterNotice(
          new QLabel(TextTranslation::Translate(QStringLiteral(
                         "**(TA002978_Camera connection settings are configured in the master project.)")),
                     this)),
      m_sourceBox(new QComboBox(this)), m_connect(new QPushButton(this)), m_configure(new QPushButton(this)),
      m_status(new QLabel(this)), m_start(nullptr)
{
    setObjectName(QStringLiteral("CameraLinkSetupDialog"));
    setWindowTitle(TranslateText("CV0110", "Acquisition Setup").toQString());
    m_masterNotice->setObjectName(QStringLiteral("masterNotice"));
    m_masterNotice->setWordWrap(true);
    m_sourceBox->setObjectName(QStringLiteral("source"));
    m_connect->setObjectName(QStringLiteral("connect"));
    m_configure->setObjectName(QStringLiteral("configure"));
    m_configure->setText(TextTranslation::Translate(QStringLiteral("**(CV0111_Configure) ...")));
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);

    auto* source = new QGridLayout;
    source->addWidget(m_masterNotice, 0, 0, 1, 3);
    source->addWidget(new QLabel(TranslateText("CV0105", "Camera source:").toQString(), this), 1, 0);
    source->addWidget(m_sourceBox, 1, 1, 1, 2);
    source->addWidget(m_connect, 2, 1);
    source->addWidget(m_configure, 2, 2);
    source->addWidget(m_status, 3, 0, 1, 3);
    GetLayout()->insertLayout(0, source);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_start = buttons->button(QDialogButtonBox::Ok);
    m_start->setObjectName(QStringLiteral("start"));
    m_start->setText(TextTranslation::Translate(QStringLiteral("**(V0002_Start)")));
    GetLayout()->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CameraLinkSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The box signals an index change as soon as Initialise adds the first item. Without the flag
    // that would create and connect a source for a driver the user never chose.
    connect(m_sourceBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_initialised)
            OnSourceSelected();
    });
    connect(m_connect, &QPushButton::clicked, this, &CameraLinkSetupDialog::OnConnect);
    connect(m_configure, &QPushButton::clicked, this, &CameraLinkSetupDialog::OnConfigure);
    // Hidden until UpdateStatus finds a connected source that says it can be configured.
    m_configure->hide();
}

CameraLinkSetupDialog::~CameraLinkSetupDialog()
{
    Destroy(m_source);
}

bool CameraLinkSetupDialog::Initialise()
{
    // Reset here as well, so that a repeated call can clear and refill the box without running the
    // selection handler.
    m_initialised = false;
    m_masterNotice->setVisible(!m_project.IsStandalone());
    m_settings.Load(m_project);
    m_sourceBox->clear();
    // Index 0 stays the choice when the stored driver is empty or not among the factories.
    int selected = 0;
    for (const ThermoImageSourceFactory* factory : RealtimeFactory::Instance().GetSourceFactories()) {
        const bool multi = factory->GetId() == kMultiSourceId;
        // The multi-camera source is set apart from the single drivers.
        if (multi && m_sourceBox->count() > 0)
            m_sourceBox->insertSeparator(m_sourceBox->count());
        // The factory travels in the item data as a const void pointer. SelectedFactory asks for
        // exactly that type, so both places have to change together.
        m_sourceBox->addItem((multi ? QStringLiteral("\t") : QString()) +
                                 factory->GetDisplayName().toQString(),
                             QVariant::fromValue(static_cast<const void*>(factory)));
        // The separator counts as an item, so the index is taken from the count after adding. With
        // two drivers at 0 and 1 and the separator at 2, the multi-camera source makes the count 4
        // and its index 3.
        if (factory->GetId() == m_settings.DriverId)
            selected = m_sourceBox->count() - 1;
    }
    if (m_sourceBox->count() == 0) {
        PEMessageBox(TranslateText("CV0108", "No frame sources!"), PE_MB_ICONERROR);
        return false;
    }
    m_sourceBox->setCurrentIndex(selected);
    m_initialised = true;
    // Called by hand, since the signal was muted during setCurrentIndex and would not come at all
    // if the index was already the right one.
    OnSourceSelected();
    FillParameters(m_settings);
    return true;
}

int CameraLinkSetupDialog::exec()
{
    // A caller may have run Initialise itself; it is not repeated then, and the source it
    // connected is kept.
    if (!m_initialised && !Initialise()) {
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

const ThermoImageSourceFactory* CameraLinkSetupDialog::SelectedFactory() const
{
    // Without a current item the data is an invalid variant, which yields a null pointer; callers
    // have to allow for that.
    return static_cast<const ThermoImageSourceFactory*>(m_sourceBox->currentData().value<const void*>());
}

void CameraLinkSetupDialog::OnSourceSelected()
{
    const ThermoImageSourceFactory* factory = SelectedFactory();
    // Choosing the same driver again keeps its source and the connection. After a failed start
    // m_sourceFactory is null, so this test fails and a new source is made.
    if (factory && factory == m_sourceFactory && m_source) {
        UpdateStatus();
        return;
    }
    // The old source goes before the new one is created, so the dialog does not hold two sources
    // that might compete for a camera.
    Destroy(m_source);
    m_sourceFactory = factory;
    if (factory) {
        m_source = factory->CreateSource();
        // The result is not needed here: a source that could not connect stays chosen, and
        // UpdateStatus reports its state.
        if (m_source)
            ConnectWithLastParameters(m_project, *m_source);
    }
    UpdateStatus();
}

void CameraLinkSetupDialog::OnConnect()
{
    if (!m_source)
        return;
    bool connected = false;
    QVariant failure;
    // The stored parameters are tried again for an unconnected source that offers a failure text.
    // A connected source (the button then reads Reconnect) goes straight to its own connection
    // window.
    if (!m_source->IsConnected() && m_source->GetProperty(SourcePropertyFailureText, failure))
        connected = ConnectWithLastParameters(m_project, *m_source);
    if (!connected) {
        m_source->ConnectInteractive(this);
        // Saved after the interactive way, where the user may have entered new parameters; a
        // connection made from the stored ones has nothing new to store.
        if (m_source->IsConnected())
            SaveConnectParameters(m_project, *m_source);
    }
    UpdateStatus();
}

void CameraLinkSetupDialog::OnConfigure()
{
    if (m_source)
        m_source->Configure(this);
    UpdateStatus();
}

void CameraLinkSetupDialog::UpdateStatus()
{
    const bool connected = m_source && m_source->IsConnected();
    m_connect->setText(TextTranslation::Translate(connected ? QStringLiteral("**(TA001600_Reconnect) ...")
                                                            : QStringLiteral("**(TA001575_Connect) ...")));
    CString status;
    if (!m_source) {
        status = TranslateText("TA001884", "Not connected to a camera.");
    } else if (connected) {
        const CString camera = GetConnectedImagerName(*m_source);
        status = camera.IsEmpty() ? TranslateText("TA000131", "Connected") + "."
                                  : TranslateText("TA001885", "Connected to:") + " " + camera;
    } else {
        // The failure text replaces the plain "not connected" message when the source has one that
        // is not empty.
        QVariant failure;
        if (m_source->GetProperty(SourcePropertyFailureText, failure) && !failure.toString().isEmpty())
            status = TranslateText("TA001886", "FAILED:") + " " + CString(failure.toString());
        else
            status = TranslateText("TA001884", "Not connected to a camera.");
    }
    m_status->setText(status.toQString());
    const bool standalone = m_project.IsStandalone();
    // The test of connected comes first because it also guards the dereference: it is false when
    // there is no source.
    m_configure->setVisible(connected && GetSourceBoolProperty(*m_source, SourcePropertyConfigurable));
    m_sourceBox->setEnabled(standalone);
    m_connect->setEnabled(standalone && m_source != nullptr);
    m_configure->setEnabled(standalone);
}

bool CameraLinkSetupDialog::CloseOpenDocument()
{
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return true;
    ThermoDocFileOps(*document).Close();
    // Close may end with the user keeping the document. The old pointer is compared and not
    // dereferenced, since the document may be gone by now.
    return GetThermoDocInstance() != document;
}

void CameraLinkSetupDialog::accept()
{
    SystemLog::Instance().ClearErrorState(kConnectionErrorState);
    // The work is done on a copy, so controls that cannot be read leave m_settings as it was.
    CameraLinkSettings settings = m_settings;
    if (!ReadControls(settings))
        return;
    const ThermoImageSourceFactory* factory = SelectedFactory();
    // Set after ReadControls, which leaves the driver empty.
    settings.DriverId = factory ? factory->GetId() : CString();
    settings.Save(m_project);
    m_settings = settings;
    if (m_source && m_source->IsConnected())
        SaveConnectParameters(m_project, *m_source);
    // The camera the user started is written to the project file at once: it is no unsaved change
    // that would stop a project from being loaded. A failure was shown to the user, and the
    // settings stay in the project to be saved again at exit.
    m_project.Save();
    // The settings are already stored at this point, but the dialog still owns its source, so the
    // user can press Start again after keeping the document.
    if (!CloseOpenDocument())
        return;
    RealtimeSupplyParameters parameters;
    settings.ApplyTo(parameters);
    parameters.source = std::move(m_source);
    // The source has left the dialog. Forgetting its factory makes OnSourceSelected create a new
    // source instead of taking the selection as unchanged.
    m_sourceFactory = nullptr;
    setEnabled(false);
    try {
        // The wait cursor ends with the try block, before the message box of a failure appears.
        const CWaitCursor waitCursor;
        RealtimeSupply::Create(std::move(parameters));
    } catch (const CException& error) {
        setEnabled(true);
        PEMessageBox(error.GetErrorMessage(), PE_MB_ICONWARNING);
        // The source went with the failed supply: the chosen driver offers a new one.
        OnSourceSelected();
        return;
    }
    setEnabled(true);
    // The dialog closes with Accepted once the supply exists; the earlier returns leave it open.
    QDialog::accept();
}

} // namespace tessaro
