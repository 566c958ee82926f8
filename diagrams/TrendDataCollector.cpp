/*
 * Stores, finds and creates a trend's per-frame records in one data slot of the image sequence.
 * The slot is allocated on construction and cleared on destruction if the document still lives;
 * derived collectors supply the record type through CreateFrameData.
 */
#include "diagrams/TrendDataCollector.h"

#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"

namespace tessaro {

TrendDataCollector::TrendDataCollector(ThermoDoc& document)
    : m_document(document), m_documentAlive(&document), m_owner(document, false),
      m_dataSlot(document.GetImageSequence().AllocateDataSlot())
{}

TrendDataCollector::~TrendDataCollector()
{
    // Without the document its frames, and their records, are gone already.
    if (m_documentAlive)
        m_document.GetImageSequence().ClearDataSlot(m_dataSlot);
}

void TrendDataCollector::OnAppMessage(const AppMessage&) {}

// With start 0 and step 1 every frame from 0 on is sampled; a negative frame is not.
bool TrendDataCollector::IsSampled(int frame) const
{
    return frame >= m_samplingStart && (frame - m_samplingStart) % m_samplingStep == 0;
}

CThermoPtr TrendDataCollector::GetFrameThermo(int frame) const
{
    CPreloadImage* image = m_document.GetImageSequence().GetImage(frame);
    try {
        // A frame that fails to load counts as having no thermogram, so callers need only test for
        // null.
        return image ? image->GetThermo() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

CRefcountPtr<IRefCounterBase> TrendDataCollector::GetCachedFrameData(int frame) const
{
    return m_document.GetImageSequence().GetFrameData(frame, m_dataSlot);
}

CRefcountPtr<IRefCounterBase> TrendDataCollector::GetOrCreateFrameData(int frame, bool& created)
{
    created = false;
    CRefcountPtr<IRefCounterBase> record = GetCachedFrameData(frame);
    // A position without an image yields null and leaves `created` false; nothing is stored.
    if (record || !m_document.GetImageSequence().GetImage(frame))
        return record;
    record = CreateFrameData();
    m_document.GetImageSequence().SetFrameData(frame, m_dataSlot, record);
    created = true;
    return record;
}

CRefcountPtr<IRefCounterBase> TrendDataCollector::GetSampledFrameData(int frame)
{
    // A stored record is returned even for a frame outside the sampling; sampling only decides
    // whether a missing one is made.
    if (CRefcountPtr<IRefCounterBase> record = GetCachedFrameData(frame))
        return record;
    if (!IsSampled(frame))
        return nullptr;
    bool created = false;
    return GetOrCreateFrameData(frame, created);
}

} // namespace tessaro
