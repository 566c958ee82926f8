/*
 * Joins a project's stored settings to the probe parameter store through a small adapter that
 * forwards reads and writes to the section. The binding itself holds no values; it only tells the
 * store when to read them again.
 */
#include "probes/ThermoProbeProjectBinding.h"

#include "app/Project.h"
#include "platform/dravune/SettingsProfile.h"
#include "probes/ThermoProbeGlobalParamsStore.h"

#include <memory>
#include <utility>

namespace tessaro {

namespace {

// The store's view of a project section.
class ProjectSection final : public ThermoProbeGlobalParamsStore::Section
{
public:
    explicit ProjectSection(CRefcountPtr<SettingsProfile> section) : m_section(std::move(section)) {}
    double GetDouble(const CString& key, double defaultValue) const override
    {
        return m_section->GetDouble(key, defaultValue);
    }
    bool SetDouble(const CString& key, double value) override { return m_section->SetDouble(key, value); }

private:
    // The counted pointer keeps the section alive for as long as the store holds the adapter, even
    // after the binding is gone.
    CRefcountPtr<SettingsProfile> m_section;
};

} // namespace

ThermoProbeProjectBinding::ThermoProbeProjectBinding(Project& project, ThermoProbeGlobalParamsStore& store)
    : m_project(project), m_store(store)
{
    m_store.SetSection(
        std::make_shared<ProjectSection>(project.GetSection(ThermoProbeGlobalParamsStore::SectionName)));
    m_project.AddSink(*this);
}

ThermoProbeProjectBinding::~ThermoProbeProjectBinding()
{
    // Without this the project would go on notifying a destroyed sink.
    m_project.RemoveSink(*this);
}

void ThermoProbeProjectBinding::OnProjectSettingsLoaded(Project&)
{
    m_store.Reload();
}

void ThermoProbeProjectBinding::OnProjectSettingsReverted(Project&)
{
    m_store.Reload();
}

} // namespace tessaro
