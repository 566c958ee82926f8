#pragma once
// PalScale: the mapping of values onto a palette: a range (of a range type, computed by the
// scale's host, or custom limits) and a palette definition (NorvalyPaletteDefinition). Every
// change fires the scale's event source (PalScaleEventSink) with the parts that changed and the
// sender. A scale holds its host by reference count; it is not copyable (PalScaleAssigner copies
// one scale's settings into another).
// Threads: used on the user-interface thread; its event source has no lock.
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/NorvalyPaletteDefinition.h"
#include "platform/norvaly/PalScaleEventSink.h"
#include "platform/norvaly/PalScaleHost.h"

namespace tessaro {

class NorvalyPalette;

// The stored form of a scale's settings (what a collection file keeps).
struct PalScalePersistData
{
    int rangeType = PalScaleHost::RangeAutomatic;
    double customMin = 0.0;
    double customMax = -1.0;
    NorvalyPaletteDefinition definition;
};

class PalScale
{
public:
    explicit PalScale(CRefcountPtr<PalScaleHost> host);
    ~PalScale();
    PalScale(const PalScale&) = delete;
    PalScale& operator=(const PalScale&) = delete;

    PalScaleHost* GetHost() const { return m_host.Get(); }

    // The palette definition; its changes fire palette events of this scale.
    NorvalyPaletteDefinition& GetPaletteDefinition() { return m_definition; }
    const NorvalyPaletteDefinition& GetPaletteDefinition() const { return m_definition; }
    // The palette of the definition.
    void GetPalette(NorvalyPalette& out) const;
    // The palette with the definition's isotherms painted at the entries their values fall on
    // under the current range.
    void GetEnhancedContrastPalette(NorvalyPalette& out) const;

    int GetRangeType() const { return m_rangeType; }
    void SetRangeType(int rangeType, const void* sender = nullptr);
    // Gives the host custom limits (the range type is left as it is).
    void SetCustomMinMax(double min, double max, const void* sender = nullptr);
    // The range shown: an assigned range when one was copied in, else the custom range for the
    // custom type (falling back to the automatic range while none is set), else the host's range
    // of the type. False when no range can be found.
    bool GetRangeMinMax(double& min, double& max) const;

    // Event source of the scale.
    const EventSourceT<PalScaleEventSink>& GetEventSource() const { return m_events; }
    void AddSink(PalScaleEventSink& sink) const { m_events.AddSink(sink); }
    void RemoveSink(PalScaleEventSink& sink) const { m_events.RemoveSink(sink); }
    // Fires the scale's event (flags of PalScaleEventSink).
    void NotifyChanged(unsigned flags, const void* sender);

    // Key of the scale's record in collection files.
    static const char* GetTag() { return "palette_scale"; }
    PalScalePersistData Save() const;
    // Takes range type, custom limits (when min < max) and the whole palette definition.
    void Load(const PalScalePersistData& data, const void* sender = nullptr);

private:
    friend class PalScaleAssigner;
    // Range copied from another scale (PalScaleAssigner, range copy mode 1).
    void SetAssignedRange(bool valid, double min, double max);

    CRefcountPtr<PalScaleHost> m_host;
    NorvalyPaletteDefinition m_definition;
    int m_rangeType = PalScaleHost::RangeAutomatic;
    bool m_hasAssignedRange = false;
    bool m_assignedRangeValid = false;
    double m_assignedMin = 0.0;
    double m_assignedMax = 0.0;
    int m_muteDefinitionEvents = 0;
    EventSourceT<PalScaleEventSink> m_events;
};

} // namespace tessaro
