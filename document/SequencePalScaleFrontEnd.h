#pragma once
// SequencePalScaleFrontEnd: the palette-scale front end of a thermal image document. Its scale
// (over a SequencePalScaleHost) is the one the user edits; it is copied into the document's
// current picture whenever it changes and whenever a new picture becomes current. It starts with
// the remembered scale defaults, and a finished user change marks the document modified and
// is remembered as the defaults of the next images as far as the settings allow.
//
// The document freezes the front end when a new picture is about to become current and ends the
// freeze with OnPictureChanged, so object changes in between recompute the range only once.
// Threads: user-interface thread only; no lock of its own.
#include "document/SequencePalScaleHost.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleFrontEnd.h"

namespace tessaro {

class ThermoDoc;
class ThermoPicture;

class SequencePalScaleFrontEnd : public PalScaleFrontEnd
{
public:
    // Builds the host and scale over the document and applies the remembered scale defaults.
    explicit SequencePalScaleFrontEnd(ThermoDoc& document);
    ~SequencePalScaleFrontEnd() override;

    // The document's front end, created on first use and kept with the document (and with it the
    // document's scale sentry) until the document is destroyed.
    static SequencePalScaleFrontEnd& ForDocument(ThermoDoc& document);

    PalScale& GetPalScale() override { return m_scale; }
    SequencePalScaleHost& GetHost() { return *m_host; }
    bool IsUserEditable() const override { return true; }
    bool IsSharedByImages() const override { return false; }
    // Unless cancelled: the document is marked modified and the changed parts (flags bit 0
    // palette, bit 1 range) are remembered as defaults.
    void EndUserChange(int flags, int cancelled) override;
    // Setting the range (action 0) makes the next automatic range be set rather than smoothed.
    void OnBeforeUserAction(e_PalScaleUserAction action) override;

    // A new picture is about to become current: object changes are ignored, and scale changes
    // wait for OnPictureChanged, which copies them into the picture.
    void Freeze() { m_frozen = true; }
    bool IsFrozen() const { return m_frozen; }
    // The new picture is in place: ends the freeze; with `full` the host recomputes for it; then
    // palette and range are copied into the picture.
    void OnPictureChanged(ThermoPicture* picture, bool live, bool full);
    // The measurement objects changed (ignored while frozen).
    void ObjectsChanged(bool reconvert);

    // Copies a change made by anyone but this front end into the document's current picture.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

    // The document went away; the front end (possibly still held by a dialog) stays harmless.
    void DetachDocument();

private:
    void CopyInto(ThermoPicture& picture, bool palette, bool range, const void* sender);

    ThermoDoc* m_document; // not owned; null once the document is gone
    CRefcountPtr<SequencePalScaleHost> m_host;
    PalScale m_scale;
    bool m_frozen = false;
};

} // namespace tessaro
