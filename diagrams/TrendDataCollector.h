#pragma once
// TrendDataCollector: the base of the collectors of sequence trends. Each keeps its per-frame
// records in a data slot of the document's image sequence (the frames own the records; a frame
// that leaves the sequence takes its record along), samples frames from a start by a step, and
// owns an object owner for the private clones of the analysis objects it measures, so that
// measuring never changes the document's own objects.
// User-interface thread only.
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/CThermo.h"

#include <QPointer>

namespace tessaro {

struct AppMessage;
class ThermoDoc;

class TrendDataCollector
{
public:
    explicit TrendDataCollector(ThermoDoc& document);
    // Clears the data slot on every frame.
    virtual ~TrendDataCollector();
    TrendDataCollector(const TrendDataCollector&) = delete;
    TrendDataCollector& operator=(const TrendDataCollector&) = delete;

    // A bus message relayed by the trend's data sources; the base does nothing.
    virtual void OnAppMessage(const AppMessage& message);
    // A new, empty per-frame record.
    virtual CRefcountPtr<IRefCounterBase> CreateFrameData() = 0;

    ThermoDoc& GetDocument() const { return m_document; }
    AnaObjectOwnerThermoDoc& GetOwner() { return m_owner; }
    int GetDataSlot() const { return m_dataSlot; }
    void GetSampling(int& step, int& start) const
    {
        step = m_samplingStep;
        start = m_samplingStart;
    }
    bool IsSampled(int frame) const;
    // The frame's thermogram (for the unit values are written in); null when unreadable.
    CThermoPtr GetFrameThermo(int frame) const;
    // The record in the frame's slot, or null.
    CRefcountPtr<IRefCounterBase> GetCachedFrameData(int frame) const;
    // The record, a new one stored in the frame when there is none (`created` set then).
    CRefcountPtr<IRefCounterBase> GetOrCreateFrameData(int frame, bool& created);
    // The record; for a sampled frame without one a new one; else null.
    CRefcountPtr<IRefCounterBase> GetSampledFrameData(int frame);

private:
    ThermoDoc& m_document;
    // Null once the document is gone: a trend window (and its collector) may be deleted after it.
    QPointer<QObject> m_documentAlive;
    AnaObjectOwnerThermoDoc m_owner;
    int m_dataSlot;
    const int m_samplingStep = 1;
    const int m_samplingStart = 0;
};

} // namespace tessaro
