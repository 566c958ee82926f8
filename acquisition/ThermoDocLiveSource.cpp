/*
 * Owns a document's live supply and exchanges it in a fixed order of stop, announcement, swap and
 * destruction. The extension is registered during static initialization, and the free functions
 * find it through Of, so callers need just the document. Where the extension is absent, reading
 * gives null and setting gives false.
 */
#include "acquisition/ThermoDocLiveSource.h"

#include "acquisition/RealtimeSupply.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/ThermoDoc.h"

namespace tessaro {

ThermoDocLiveSource::ThermoDocLiveSource(ThermoDoc& document) : m_document(document) {}

ThermoDocLiveSource::~ThermoDocLiveSource()
{
    // The document is being destroyed: the supply must not select frames in it any more.
    if (m_supply)
        m_supply->ForgetDocument();
    // unique_ptr::reset clears the pointer before it deletes, so Get() already answers null while
    // the supply's destructor runs.
    m_supply.reset();
}

bool ThermoDocLiveSource::Set(std::unique_ptr<RealtimeSupply> supply)
{
    // Also covers null for null: clearing an empty source succeeds without any message.
    if (supply.get() == m_supply.get())
        return true;
    // Without an owned supply a change in progress does not refuse the call. On refusal the supply
    // passed in is destroyed with the parameter.
    if (m_supply && RealtimeSupply::IsChangeInProgress()) {
        SystemLog::Instance().Warning(
            TranslateText("CV0103",
                          "The camera connection is being established: the live source stays as it is."),
            CDateTime::GetUTCSystemTime());
        return false;
    }
    if (m_supply)
        m_supply->Stop();
    // Sent even when there was no supply before, so listeners must cope with a detach they have no
    // supply for.
    m_document.Send(AppMsg::LiveSourceDetaching, 0, nullptr, &m_document);
    std::unique_ptr<RealtimeSupply> old = std::move(m_supply);
    m_supply = std::move(supply);
    // The old supply dies after the new one is stored, so a lookup from its destructor does not
    // find the dying object.
    old.reset();
    if (m_supply)
        m_document.Send(AppMsg::LiveSourceAttached, 0, nullptr, &m_document);
    return true;
}

ThermoDocLiveSource* ThermoDocLiveSource::Of(const ThermoDoc& document)
{
    return dynamic_cast<ThermoDocLiveSource*>(document.GetExtension(ExtensionId));
}

RealtimeSupply* GetRealtimeSupply(const ThermoDoc& document)
{
    const ThermoDocLiveSource* source = ThermoDocLiveSource::Of(document);
    return source ? source->Get() : nullptr;
}

bool SetRealtimeSupply(ThermoDoc& document, std::unique_ptr<RealtimeSupply> supply)
{
    ThermoDocLiveSource* source = ThermoDocLiveSource::Of(document);
    return source && source->Set(std::move(supply));
}

namespace {
// Every document built from now on can own a live source.
const bool registered = ThermoDocExtensions::Register(
    ThermoDocLiveSource::ExtensionId, [](ThermoDoc& document) -> std::unique_ptr<ThermoDocExtension> {
        return std::make_unique<ThermoDocLiveSource>(document);
    });
} // namespace

} // namespace tessaro
