/*
 * Chooses which front end the temperature-scale window edits, driven by application messages.
 * Loaded content binds the window to the sending document's front end, and reset content returns
 * it to a stand-alone one. The end of a collection apply changes scale values but not the binding.
 */
#include "document/TemperatureScaleSentry.h"

#include "app/AppMessageTypes.h"
#include "app/ScaleDefaults.h"
#include "document/CCollection.h"
#include "document/ITemperatureScaleDialog.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/PalScaleFrontEndSingleThermo.h"

namespace tessaro {

namespace {

// The document a message was sent by: the document itself, or its analysis collection.
ThermoDoc* SendingDocument(const AppMessage& message)
{
    if (auto* document = dynamic_cast<ThermoDoc*>(message.sender))
        return document;
    // A collection is recognized only as that of the current document. The cast gives the
    // base-class address that `sender` holds, so the two pointers can be compared.
    ThermoDoc* current = GetThermoDocInstance();
    if (current && message.sender == static_cast<AppMessageSender*>(&current->GetCollection()))
        return current;
    return nullptr;
}

} // namespace

TemperatureScaleSentry::TemperatureScaleSentry(ITemperatureScaleDialog& dialog)
    : AppMessageSubscriber(AppMessageList::Normal), m_dialog(dialog)
{
    // The window has a front end before messages are enabled.
    Unbind();
    SetEnabled(1);
}

void TemperatureScaleSentry::Unbind()
{
    m_document = nullptr;
    CRefcountPtr<PalScaleFrontEndSingleThermo> frontEnd(new PalScaleFrontEndSingleThermo(nullptr));
    ScaleDefaults defaults;
    defaults.LoadCurrent();
    // The defaults are applied before the dialog receives the front end, so it starts with them.
    defaults.ApplyTo(frontEnd->GetPalScale());
    m_dialog.SetPalScaleFrontEnd(frontEnd.Get());
}

void TemperatureScaleSentry::Bind(ThermoDoc* document)
{
    if (!document) {
        Unbind();
        return;
    }
    m_document = document;
    m_dialog.SetPalScaleFrontEnd(&SequencePalScaleFrontEnd::ForDocument(*document));
}

// Entering changes nothing. On leaving, a missing current document is passed on as null, which
// unbinds.
void TemperatureScaleSentry::Rebind(bool entering)
{
    if (!entering)
        Bind(GetThermoDocInstance());
}

void TemperatureScaleSentry::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::CollectionApplyEnd:
        // The defaults go to the sender's scale, which need not be the bound document's.
        if (ThermoDoc* document = SendingDocument(message)) {
            ScaleDefaults defaults;
            defaults.LoadCurrent();
            defaults.ApplyTo(SequencePalScaleFrontEnd::ForDocument(*document).GetPalScale());
        }
        break;
    case AppMsg::ContentLoaded:
        if (ThermoDoc* document = SendingDocument(message))
            Bind(document);
        break;
    case AppMsg::ContentReset:
        if (SendingDocument(message))
            Unbind();
        break;
    default:
        break;
    }
}

} // namespace tessaro
