/*
 * Connects a listener to the supply of a document and keeps track of the pair in m_document and
 * m_supply, which are set and cleared together. Messages drive Attach and Detach while m_following
 * is set; Enable and Disable switch that flag. All links are also kept in one static list, through
 * which DetachAllFrom reaches those that follow a given supply.
 */
#include "acquisition/ThermoDocRealtimeSupply.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

// Every existing link (user-interface thread only).
std::vector<ThermoDocRealtimeSupply*>& Links()
{
    static std::vector<ThermoDocRealtimeSupply*> links;
    return links;
}

// Null when the sender is not a document; Attach then does nothing.
ThermoDoc* SenderDocument(const AppMessage& message)
{
    return dynamic_cast<ThermoDoc*>(message.sender);
}

} // namespace

ThermoDocRealtimeSupply::ThermoDocRealtimeSupply(ThermoDocRealtimeSupplyEventSink& listener)
    : AppMessageSubscriber(AppMessageList::Normal), m_listener(listener)
{
    Links().push_back(this);
    SetEnabled(1);
}

ThermoDocRealtimeSupply::~ThermoDocRealtimeSupply()
{
    Detach();
    std::erase(Links(), this);
}

void ThermoDocRealtimeSupply::Enable(ThermoDoc* document)
{
    m_following = true;
    if (document)
        Attach(document);
}

void ThermoDocRealtimeSupply::Disable()
{
    m_following = false;
    Detach();
}

void ThermoDocRealtimeSupply::Attach(ThermoDoc* document)
{
    // The first supply wins: while attached, a message from another document changes nothing until
    // Detach has run.
    if (!m_following || m_supply || !document)
        return;
    RealtimeSupply* supply = GetRealtimeSupply(*document);
    if (!supply)
        return;
    m_document = document;
    m_supply = supply;
    supply->AddSink(m_listener);
    m_listener.OnRealtimeSupplyAttached(supply);
}

void ThermoDocRealtimeSupply::Detach()
{
    if (!m_supply)
        return;
    RealtimeSupply* supply = m_supply;
    // The listener is told while it is still registered and both pointers are set, so it can query
    // the link. It must not call Detach or Disable from this callback, as that would enter here
    // again.
    m_listener.OnRealtimeSupplyDetached(supply);
    supply->RemoveSink(m_listener);
    m_supply = nullptr;
    m_document = nullptr;
}

void ThermoDocRealtimeSupply::OnAppMessage(const AppMessage& message)
{
    if (!m_following)
        return;
    switch (message.type) {
    case AppMsg::ContentLoaded:
    case AppMsg::LiveSourceAttached:
        Attach(SenderDocument(message));
        break;
    case AppMsg::ContentReset:
    case AppMsg::LiveSourceDetaching:
        // A reset or detaching message from a document other than the attached one is ignored.
        if (m_document && SenderDocument(message) == m_document)
            Detach();
        break;
    default:
        break;
    }
}

void ThermoDocRealtimeSupply::DetachAllFrom(const RealtimeSupply* supply)
{
    // A copy is walked because Detach calls the listener, and a callback that creates or destroys
    // a link changes Links() and would invalidate iterators into it.
    const std::vector<ThermoDocRealtimeSupply*> links = Links();
    for (ThermoDocRealtimeSupply* link : links)
        if (link->m_supply == supply && std::find(Links().begin(), Links().end(), link) != Links().end())
            link->Detach();
}

} // namespace tessaro
