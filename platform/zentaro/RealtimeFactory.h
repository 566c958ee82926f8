#pragma once
// RealtimeFactory: the real-time library's list of camera drivers. Each driver registers one
// ThermoImageSourceFactory under its identifier (a static registrar in the driver's source file);
// the camera-link dialogs list them and the project's stored driver identifier finds one again.
//
// Threads: factories register before main; the lists are read on the user-interface thread.
#include "platform/dravune/KeyedRegistry.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <vector>

namespace tessaro {

class ThermoImageSourceFactory
{
public:
    virtual ~ThermoImageSourceFactory() = default;
    // The identifier stored in projects ("Simulated", "Replay", ...).
    virtual CString GetId() const = 0;
    // The name shown in the source list.
    virtual CString GetDisplayName() const = 0;
    // A new, unconnected source.
    virtual ThermoImageSourcePtr CreateSource() const = 0;
};

class RealtimeFactory
{
public:
    static RealtimeFactory& Instance();

    // The registered source factories, in identifier order.
    std::vector<const ThermoImageSourceFactory*> GetSourceFactories() const;
    // The factory of that identifier, or null.
    const ThermoImageSourceFactory* FindSourceFactory(const CString& id) const;

    // Registers a factory under its identifier; false when the identifier is taken. The factory
    // must live until it is unregistered (a static object of the driver).
    bool RegisterSourceFactory(const ThermoImageSourceFactory& factory);
    void UnregisterSourceFactory(const ThermoImageSourceFactory& factory);

private:
    RealtimeFactory() = default;
    KeyedRegistry<const ThermoImageSourceFactory*> m_sources{"Image source factory"};
};

} // namespace tessaro
