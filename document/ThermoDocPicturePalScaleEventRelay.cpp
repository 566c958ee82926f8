/*
 * Moves one sink registration from picture to picture and forwards what arrives there. Messages
 * from the relay's own document make Follow switch scales, and OnPalScaleChanged passes events to
 * the relay's sinks.
 */
#include "document/ThermoDocPicturePalScaleEventRelay.h"

#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"

namespace tessaro {

ThermoDocPicturePalScaleEventRelay::ThermoDocPicturePalScaleEventRelay(ThermoDoc& document)
    : EventSourceT<PalScaleEventSink>(false), AppMessageSubscriber(AppMessageList::Normal),
      m_document(document)
{
    // Attaches to a picture that is already current, without waiting for a message.
    Follow(document.GetPicture());
    SetEnabled(1);
}

ThermoDocPicturePalScaleEventRelay::~ThermoDocPicturePalScaleEventRelay()
{
    // Deregisters while this object is still a complete sink, so the scale keeps no pointer to a
    // destroyed one.
    Follow(nullptr);
}

void ThermoDocPicturePalScaleEventRelay::Follow(ThermoPicture* picture)
{
    // The old picture is still held here, so removal has to come before the assignment.
    if (m_picture)
        m_picture->GetPalScale().RemoveSink(*this);
    m_picture = picture;
    if (m_picture)
        m_picture->GetPalScale().AddSink(*this);
}

void ThermoDocPicturePalScaleEventRelay::OnAppMessage(const AppMessage& message)
{
    if (message.sender != static_cast<AppMessageSender*>(&m_document))
        return;
    if (message.type == AppMsg::NewCurrentPicture)
        Follow(m_document.GetPicture());
    else if (message.type == AppMsg::FrameLeft)
        Follow(nullptr);
}

void ThermoDocPicturePalScaleEventRelay::OnPalScaleChanged(PalScale& scale, unsigned flags,
                                                           const void* sender)
{
    NotifySinks(&PalScaleEventSink::OnPalScaleChanged, scale, flags, sender);
}

} // namespace tessaro
