#pragma once
// RecomposerMonitor: the automation module of the image composition, which recomposes the live
// document's frames while automation mode runs. It is built with the composition automation;
// until then it starts nothing and has nothing to stop. User-interface thread only.
namespace tessaro {

class ThermoDoc;

class RecomposerMonitor
{
public:
    // Starts the composition over the live document (null: none) when the project asks for it,
    // with `wait` waiting for its cameras. Throws on failure.
    void Start(bool /*wait*/, ThermoDoc* /*document*/) {}
    // Start with waiting, for the automatic start of automation mode. False when it failed (logged).
    bool AutoStart(ThermoDoc* /*document*/) { return true; }
    void Stop() {}
};

} // namespace tessaro
