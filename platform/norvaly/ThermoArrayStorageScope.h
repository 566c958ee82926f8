#pragma once
// ThermoArrayStorageScope: while one lives on a thread, the thermograms of that thread give the
// working and result arrays that AllocTemps and Recalculate would compute their storage only,
// without computing a pixel. For a caller that has every pixel of the arrays computed next (a
// filter run that starts from the data), so a frame's temperatures are computed once. The storage
// holds NoValue, or with Entries::Unset is left as it comes: only for a caller whose very next
// step writes every entry before anything reads one (the emissivity filter's run over the whole
// image, a recalculation), or that reads no entry but those it writes (a pass's private picture
// whose filters run over the measured objects' reach only). Scopes nest; the previous state returns when a
// scope ends. Threads: the state is per thread; other threads compute as usual.
#include <optional>

namespace tessaro {

class ThermoArrayStorageScope
{
public:
    enum class Entries
    {
        NoValue, // every entry holds NoValue
        Unset,   // the entries are left as the allocation gives them
    };

    // An inactive scope (`active` false) leaves the thread's state as it is.
    explicit ThermoArrayStorageScope(bool active = true, Entries entries = Entries::NoValue);
    ~ThermoArrayStorageScope();
    ThermoArrayStorageScope(const ThermoArrayStorageScope&) = delete;
    ThermoArrayStorageScope& operator=(const ThermoArrayStorageScope&) = delete;

    // True while a scope is active on the calling thread.
    static bool IsActive();
    // True while the active scope of the calling thread leaves the entries unset.
    static bool LeavesEntriesUnset();

private:
    std::optional<Entries> m_previous;
};

} // namespace tessaro
