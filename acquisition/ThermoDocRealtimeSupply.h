#pragma once
// ThermoDocRealtimeSupply: keeps one listener attached to the live supply of the live document,
// whichever supply that is: it attaches when the document loads content or gets a supply, and
// detaches when the content is reset or the supply is about to be replaced or dropped. Its owner
// (an automation module, a streamer, the trend collector) calls Enable when it starts and Disable
// when it stops. A supply destroyed without the document's announcement (its document going away)
// detaches the links that follow it first.
//
// The listener is added to the supply's event source: OnProcessFrame and OnFrameProcessed then run
// on the live-frame worker under that source's lock and must never wait for the user-interface
// thread (see RealtimeSupplyEventSink.h). User-interface thread only.
#include "app/AppMessageSubscriber.h"

namespace tessaro {

class RealtimeSupply;
class ThermoDoc;
class ThermoDocRealtimeSupplyEventSink;

class ThermoDocRealtimeSupply : public AppMessageSubscriber
{
public:
    // The listener is not owned and must outlive the link.
    explicit ThermoDocRealtimeSupply(ThermoDocRealtimeSupplyEventSink& listener);
    ~ThermoDocRealtimeSupply() override;
    ThermoDocRealtimeSupply(const ThermoDocRealtimeSupply&) = delete;
    ThermoDocRealtimeSupply& operator=(const ThermoDocRealtimeSupply&) = delete;

    // Follows the live document; attaches at once to the given document's supply (null: later).
    void Enable(ThermoDoc* document);
    void Disable();
    bool IsFollowing() const { return m_following; }
    bool IsAttached() const { return m_supply != nullptr; }
    RealtimeSupply* GetAttachedSupply() const { return m_supply; }
    ThermoDoc* GetAttachedDocument() const { return m_document; }

    void Attach(ThermoDoc* document);
    void Detach();

    void OnAppMessage(const AppMessage& message) override;

    // Detaches every link attached to the supply (the supply's destructor calls it).
    static void DetachAllFrom(const RealtimeSupply* supply);

private:
    ThermoDocRealtimeSupplyEventSink& m_listener;
    bool m_following = false;
    ThermoDoc* m_document = nullptr;
    RealtimeSupply* m_supply = nullptr;
};

} // namespace tessaro
