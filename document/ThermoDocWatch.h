#pragma once
// Keeps measurement-dependent filters correct: when an analysis object that a filter reads is
// added, removed or changed, it recomputes the image or the objects whose filters depend on it;
// and it tells the rest of the program, once per idle tick, that the filtered picture was
// recomputed (AppMsg::DocumentWatchNotice, sent not immediate). Subscribes in the bus's last list.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"

namespace tessaro {

class AnaObject;
class ThermoDoc;

class ThermoDocWatch : public AppMessageSubscriber
{
public:
    explicit ThermoDocWatch(ThermoDoc& document);

    void OnAppMessage(const AppMessage& message) override;

    bool IsRecomputed() const { return m_recomputed; }
    bool IsLoading() const { return m_loading; }

private:
    // Recomputes what depends on a measurement of the object (its key, MakeAnalysisObjectKey); null
    // means any measurement.
    void React(const AnaObject* object);

    ThermoDoc& m_document;
    bool m_recomputed = false;
    bool m_loading = false;
};

} // namespace tessaro
