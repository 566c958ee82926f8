#pragma once
// AnaFilterEventSink: the listener interface of filters and filter lists.
// A filter fires OnFilterChanged when its parameters changed; a list fires OnFilterListChanged
// for its own structural changes (filters added, removed or replaced) and forwards the
// OnFilterChanged of its filters to its own listeners.
namespace tessaro {

class AnaFilter;
class AnaFilterList;

class AnaFilterEventSink
{
public:
    virtual void OnFilterChanged(AnaFilter& filter) {}
    virtual void OnFilterListChanged(AnaFilterList& list) {}

protected:
    ~AnaFilterEventSink() = default;
};

} // namespace tessaro
