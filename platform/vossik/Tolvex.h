#pragma once
// Tolvex: the web relay through which the RTSP streamer makes its stream sources reachable from
// outside the installation. An instance either runs locally (RunLocally) or stands for a relay
// already running under a name (UseRunning); the process-control mode shares instances by name and
// use count.
//
// This relay publishes nothing: it keeps the registered sources so that the program's streamers
// and the automatic project start behave the same with and without a relay, but no source leaves
// the computer.
//
// Across a project switch the automatic start asks the relay to postpone unregistrations
// (PostponeSourcesUnregister): sources unregistered meanwhile stay registered until
// UnregisterPostponedSources, unless they are registered again before, so streams that the restarted
// streamers publish again never disappear.
//
// Thread-safe: the postponed unregistration runs on a timer thread.
#include "platform/framework/CString.h"

#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace tessaro {

class Tolvex
{
public:
    // A relay run by this program.
    static std::shared_ptr<Tolvex> RunLocally();
    // The relay running under that name.
    static std::shared_ptr<Tolvex> UseRunning(const CString& name);

    Tolvex(const Tolvex&) = delete;
    Tolvex& operator=(const Tolvex&) = delete;

    bool IsLocal() const { return m_local; }
    // The running relay's name; empty for a local one.
    const CString& GetName() const { return m_name; }

    // Registers a stream source under its id (registering it again changes nothing).
    void RegisterSource(const CString& sourceId);
    // Unregisters it, or, while unregistrations are postponed, marks it for
    // UnregisterPostponedSources.
    void UnregisterSource(const CString& sourceId);
    void PostponeSourcesUnregister();
    // Unregisters the sources marked meanwhile and ends the postponement.
    void UnregisterPostponedSources();

    // The registered sources, in id order.
    std::vector<CString> GetRegisteredSources() const;

private:
    Tolvex(bool local, const CString& name);

    const bool m_local;
    const CString m_name;
    mutable std::mutex m_mutex; // guards the members below
    std::set<CString> m_sources;
    std::set<CString> m_postponed;
    bool m_postponing = false;
};

} // namespace tessaro
