/*
 * Turns bus messages about measurement objects into range recomputes of the document's sequence
 * front end. Two flags carry state from one message to the next, so that a batch of additions or a
 * group of removals leads to one recompute at its end.
 */
#include "document/ThermoDocScaleSentry.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageTypes.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"

namespace tessaro {

ThermoDocScaleSentry::ThermoDocScaleSentry(ThermoDoc& document)
    : AppMessageSubscriber(AppMessageList::Normal), m_document(document)
{
    SetEnabled(1);
}

void ThermoDocScaleSentry::ObjectsChanged(bool reconvert)
{
    SequencePalScaleFrontEnd::ForDocument(m_document).ObjectsChanged(reconvert);
}

void ThermoDocScaleSentry::OnAppMessage(const AppMessage& message)
{
    // This test stands before the switch, so an ignored message neither sets nor clears a pending
    // flag.
    if (m_document.IsBusy() || GetThermoDocInstance() != &m_document)
        return;
    const bool fromDocument = message.sender == static_cast<AppMessageSender*>(&m_document);
    switch (message.type) {
    case AppMsg::ObjectAdded:
        // A batch of additions (parameter 1 while more of it follow) recomputes the range once,
        // with its last object: a collection of many spots costs one pass over the image.
        if (fromDocument && IsMeasurementObject(message.DataOf<AppMsg::ObjectAdded>()))
            m_additionPending = true;
        // Three spots announced with parameters 1, 1 and 0 recompute once, at the third. The flag
        // also covers a batch whose last object is not a measurement object but an earlier one
        // was.
        if (fromDocument && message.param == 0 && m_additionPending) {
            m_additionPending = false;
            ObjectsChanged(false);
        }
        break;
    case AppMsg::ObjectChanged: {
        const int aspect = message.param;
        const bool aspectCounts =
            aspect == ObjectChangeAspect::General || aspect == ObjectChangeAspect::Shape ||
            aspect == ObjectChangeAspect::FiltersOrCorrection || aspect == ObjectChangeAspect::Dependency ||
            aspect == ObjectChangeAspect::UndoRestored;
        const AnaObject* object = message.DataOf<AppMsg::ObjectChanged>();
        // A change announced without an object is not tied to one measurement, so it counts too
        // and is the case that passes true for reconvert.
        if (fromDocument && aspectCounts && (!object || IsMeasurementObject(object)))
            ObjectsChanged(object == nullptr);
        break;
    }
    // A removal is only noted here; the range is recomputed when the new object values are
    // announced, so several removals before that cost one pass.
    case AppMsg::ObjectRemoved:
        if (fromDocument && IsMeasurementObject(message.DataOf<AppMsg::ObjectRemoved>()))
            m_removalPending = true;
        break;
    case AppMsg::ObjectValuesRecomputed:
        if (m_removalPending) {
            m_removalPending = false;
            ObjectsChanged(false);
        }
        break;
    case AppMsg::SubFrameMaskChanged:
        if (fromDocument)
            ObjectsChanged(true);
        break;
    default:
        break;
    }
}

} // namespace tessaro
