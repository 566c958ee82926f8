/*
 * Holds the registered page sources in one static owner shared by both accessors.
 */
#include "document/ThermoDocPrintSources.h"

namespace tessaro {

namespace {

std::unique_ptr<ThermoDocPrintSources>& Registered()
{
    // Built on first use, so registration from another file's static initialiser works in whatever
    // order they run.
    static std::unique_ptr<ThermoDocPrintSources> sources;
    return sources;
}

} // namespace

ThermoDocPrintSources* ThermoDocPrintSources::GetInstance()
{
    return Registered().get();
}

bool ThermoDocPrintSources::SetInstance(std::unique_ptr<ThermoDocPrintSources> sources)
{
    Registered() = std::move(sources);
    return true;
}

} // namespace tessaro
