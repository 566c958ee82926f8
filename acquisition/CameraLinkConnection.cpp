#include "acquisition/CameraLinkConnection.h"

#include "app/MainFrameAutomation.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/LiveAcquisitionService.h"
#include "app/MainFrameAutomation.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QApplication>
#include <QInputDialog>
#include <QStringList>
#include <QVariant>

namespace tessaro {

namespace {

// The factory the user picks; the only one without asking. Null when cancelled or none exists.
const ThermoImageSourceFactory* ChooseSourceFactory(QWidget* parent)
{
    const std::vector<const ThermoImageSourceFactory*> factories =
        RealtimeFactory::Instance().GetSourceFactories();
    if (factories.size() <= 1)
        return factories.empty() ? nullptr : factories.front();
    QStringList names;
    for (const ThermoImageSourceFactory* factory : factories)
        names << factory->GetDisplayName().toQString();
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent, TranslateText("TA001575", "Connect").toQString(),
                              TranslateText("CV0105", "Camera source:").toQString(), names, 0, false, &ok);
    const qsizetype index = names.indexOf(chosen);
    return ok && index >= 0 ? factories[std::size_t(index)] : nullptr;
}

// The live-acquisition side of the application's camera commands.
class LiveAcquisitionCommands final : public LiveAcquisitionService
{
public:
    bool HasLiveSupply() const override
    {
        const ThermoDoc* document = GetThermoDocInstance();
        return document && GetRealtimeSupply(*document);
    }
    bool IsChangeInProgress() const override { return RealtimeSupply::IsChangeInProgress(); }
    bool IsAutomationModeAcquiring() const override
    {
        const MainFrameAutomation* automation = MainFrameAutomation::Get();
        return automation && automation->IsAutomationModeActive();
    }
    void ShowCameraLinkSetupDialog(QWidget* parent) override { tessaro::ShowCameraLinkSetupDialog(parent); }
    void Disconnect() override
    {
        ThermoDoc* document = GetThermoDocInstance();
        if (!document || RealtimeSupply::IsChangeInProgress())
            return;
        const CWaitCursor waitCursor;
        SetRealtimeSupply(*document, nullptr);
    }
};

LiveAcquisitionCommands& Commands()
{
    static LiveAcquisitionCommands commands;
    return commands;
}

// The commands are offered in every program that links live acquisition.
const bool registered = [] {
    LiveAcquisitionService::Register(&Commands());
    return true;
}();

} // namespace

void GetDefaultSupplyParameters(const ThermoImageSource& source, RealtimeSupplyParameters& parameters)
{
    ThermoSourceParameters connect;
    double rate = 25.0;
    if (source.GetConnectParameters(connect))
        GetParameterNumber(connect, "FrameRate", rate);
    if (!(rate > 0))
        rate = 25.0;
    parameters.FrameRate = rate;
    parameters.FrameRateUnit = FrameRateUnitFramesPerSecond;
    parameters.ProcessingFrameRate = rate;
    parameters.ProcessingFrameRateUnit = FrameRateUnitFramesPerSecond;
    parameters.BufferLengthInFrames = 100;
    parameters.FramesToAverage = 1;
}

bool ShowCameraLinkSetupDialog(QWidget* parent)
{
    if (RealtimeSupply::IsChangeInProgress())
        return false;
    const ThermoImageSourceFactory* factory = ChooseSourceFactory(parent);
    if (!factory)
        return false;
    ThermoImageSourcePtr source = factory->CreateSource();
    if (!source)
        return false;
    if (!source->ConnectInteractive(parent)) {
        QVariant reason;
        if (source->GetProperty(SourcePropertyFailureText, reason) && !reason.toString().isEmpty())
            PEMessageBox(CString(reason.toString()), PE_MB_ICONERROR);
        return false;
    }
    RealtimeSupplyParameters parameters;
    GetDefaultSupplyParameters(*source, parameters);
    parameters.source = std::move(source);
    try {
        return RealtimeSupply::Create(std::move(parameters)) != nullptr;
    } catch (const CException& error) {
        PEMessageBox(error.GetErrorMessage(), PE_MB_ICONERROR);
    }
    return false;
}

} // namespace tessaro
