#pragma once
// ThermoArrayStorageScope: while one lives on a thread, the thermograms of that thread give the
// working and result arrays that AllocTemps and Recalculate would compute their storage only,
// filled with NoValue, without computing a pixel. For a caller that has every pixel of the arrays
// computed next (a filter run that starts from the data), so a frame's temperatures are computed
// once. Scopes nest; the previous state returns when a scope ends.
// Threads: the state is per thread; other threads compute as usual.
namespace tessaro {

class ThermoArrayStorageScope
{
public:
    // An inactive scope (`active` false) leaves the thread's state as it is.
    explicit ThermoArrayStorageScope(bool active = true);
    ~ThermoArrayStorageScope();
    ThermoArrayStorageScope(const ThermoArrayStorageScope&) = delete;
    ThermoArrayStorageScope& operator=(const ThermoArrayStorageScope&) = delete;

    // True while a scope is active on the calling thread.
    static bool IsActive();

private:
    bool m_previous;
};

} // namespace tessaro
