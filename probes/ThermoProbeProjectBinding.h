#pragma once
// ThermoProbeProjectBinding: keeps the switch capacities of ThermoProbeGlobalParamsStore in the
// current project. On construction it binds the store to the project's own section
// "ThermoProbeGlobalParams" (the section follows the project when another one is loaded or its
// changes are discarded) and reloads; afterwards the store is reloaded whenever a project's
// settings are loaded or reverted. The start-up keeps one for the program's life, made after the
// project. User-interface thread only.
#include "app/ProjectEventSink.h"

namespace tessaro {

class ThermoProbeGlobalParamsStore;

class ThermoProbeProjectBinding final : public ProjectEventSink
{
public:
    ThermoProbeProjectBinding(Project& project, ThermoProbeGlobalParamsStore& store);
    // Stops listening; the store keeps reading the project's section.
    ~ThermoProbeProjectBinding() override;
    ThermoProbeProjectBinding(const ThermoProbeProjectBinding&) = delete;
    ThermoProbeProjectBinding& operator=(const ThermoProbeProjectBinding&) = delete;

    void OnProjectSettingsLoaded(Project& project) override;
    void OnProjectSettingsReverted(Project& project) override;

private:
    Project& m_project;
    ThermoProbeGlobalParamsStore& m_store;
};

} // namespace tessaro
