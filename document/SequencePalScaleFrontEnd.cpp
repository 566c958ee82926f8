#include "document/SequencePalScaleFrontEnd.h"

#include "app/ScaleDefaults.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocScaleSentry.h"
#include "document/ThermoPicture.h"
#include "platform/norvaly/PalScaleAssigner.h"

#include <QObject>

namespace tessaro {

namespace {

// Keeps a document's front end and scale sentry as a child object of the document, so both go
// when the document is destroyed.
class SequencePalScaleParts : public QObject
{
public:
    explicit SequencePalScaleParts(ThermoDoc& document)
        : QObject(&document), frontEnd(new SequencePalScaleFrontEnd(document)), sentry(document)
    {}
    ~SequencePalScaleParts() override { frontEnd->DetachDocument(); }

    CRefcountPtr<SequencePalScaleFrontEnd> frontEnd;
    ThermoDocScaleSentry sentry;
};

} // namespace

SequencePalScaleFrontEnd::SequencePalScaleFrontEnd(ThermoDoc& document)
    : m_document(&document), m_host(new SequencePalScaleHost(document)), m_scale(m_host)
{
    ScaleDefaults defaults;
    defaults.LoadCurrent();
    defaults.ApplyTo(m_scale);
    m_scale.AddSink(*this);
}

SequencePalScaleFrontEnd::~SequencePalScaleFrontEnd()
{
    m_scale.RemoveSink(*this);
}

SequencePalScaleFrontEnd& SequencePalScaleFrontEnd::ForDocument(ThermoDoc& document)
{
    for (QObject* child : document.children())
        if (auto* parts = dynamic_cast<SequencePalScaleParts*>(child))
            return *parts->frontEnd;
    auto* parts = new SequencePalScaleParts(document); // owned by the document as its child
    return *parts->frontEnd;
}

void SequencePalScaleFrontEnd::DetachDocument()
{
    m_document = nullptr;
    m_host->DetachDocument();
}

void SequencePalScaleFrontEnd::EndUserChange(int flags, int cancelled)
{
    if (cancelled)
        return;
    if (m_document)
        m_document->SetModifiedFlag(true);
    RememberScaleSettings(m_scale, (flags & PalScaleEventSink::PaletteChanged) != 0,
                          (flags & PalScaleEventSink::RangeChanged) != 0);
}

void SequencePalScaleFrontEnd::OnBeforeUserAction(e_PalScaleUserAction action)
{
    if (action == PalScaleActionSetRange)
        m_host->SetNextRangeDirect();
}

void SequencePalScaleFrontEnd::OnPictureChanged(ThermoPicture* picture, bool live, bool full)
{
    m_frozen = false;
    if (full)
        m_host->OnPictureChanged(live, this);
    if (picture)
        CopyInto(*picture, true, true, this);
}

void SequencePalScaleFrontEnd::ObjectsChanged(bool reconvert)
{
    if (m_frozen)
        return;
    m_host->ObjectsChanged(reconvert);
}

void SequencePalScaleFrontEnd::OnPalScaleChanged(PalScale&, unsigned flags, const void* sender)
{
    // While frozen, the picture being made current takes palette and range when the change ends
    // (OnPictureChanged); copying them now would compute a range of a picture not yet computed.
    if (sender == this || !m_document || m_frozen)
        return;
    if (ThermoPicture* picture = m_document->GetPicture())
        CopyInto(*picture, (flags & PalScaleEventSink::PaletteChanged) != 0,
                 (flags & PalScaleEventSink::RangeChanged) != 0, sender);
}

void SequencePalScaleFrontEnd::CopyInto(ThermoPicture& picture, bool palette, bool range, const void* sender)
{
    PalScaleAssigner(1).Assign(picture.GetPalScale(), m_scale, palette, range, sender,
                               NorvalyPaletteDefinition::PartAll);
}

} // namespace tessaro
