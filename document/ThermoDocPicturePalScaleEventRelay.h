#pragma once
// ThermoDocPicturePalScaleEventRelay: lets a window follow the palette scale of its document's
// current picture although the picture is replaced at every frame change. It listens to the
// scale of the picture that is current (taking the new one on AppMsg::NewCurrentPicture and dropping
// it on FrameLeft) and passes each scale event on, unchanged, to its own listeners. Each image view and the
// zoom preview window own one.
// Threads: user-interface thread only; its event source takes no lock.
#include "app/AppMessageSubscriber.h"
#include "document/ThermoPicture.h"
#include "platform/dravune/EventSource.h"
#include "platform/norvaly/PalScaleEventSink.h"

namespace tessaro {

class ThermoDoc;

class ThermoDocPicturePalScaleEventRelay : public EventSourceT<PalScaleEventSink>,
                                           public AppMessageSubscriber,
                                           public PalScaleEventSink
{
public:
    // Follows the document's current picture from now on.
    explicit ThermoDocPicturePalScaleEventRelay(ThermoDoc& document);
    ~ThermoDocPicturePalScaleEventRelay() override;
    ThermoDocPicturePalScaleEventRelay(const ThermoDocPicturePalScaleEventRelay&) = delete;
    ThermoDocPicturePalScaleEventRelay& operator=(const ThermoDocPicturePalScaleEventRelay&) = delete;

    // The picture whose scale is followed, or null.
    ThermoPicture* GetPicture() const { return m_picture.Get(); }

    // 16 from the document: follows its current picture; 19 from the document: follows none.
    void OnAppMessage(const AppMessage& message) override;
    // Passes the event on to the listeners.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

private:
    void Follow(ThermoPicture* picture);

    ThermoDoc& m_document;
    ThermoPicturePtr m_picture;
};

} // namespace tessaro
