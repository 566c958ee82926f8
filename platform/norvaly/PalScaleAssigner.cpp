/*
 * Copies the palette first and the range second, gathering flags so that the target is notified
 * once, after both are in place. Assigning a scale to itself does nothing.
 */
#include "platform/norvaly/PalScaleAssigner.h"

#include "platform/norvaly/PalScale.h"

namespace tessaro {

unsigned PalScaleAssigner::Assign(PalScale& target, const PalScale& source, bool copyPalette, bool copyRange,
                                  const void* sender, unsigned mask) const
{
    if (&target == &source)
        return 0;
    unsigned flags = 0;
    if (copyPalette) {
        // Mutes the palette events the definition's changes would fire, leaving the single
        // notification at the end.
        ++target.m_muteDefinitionEvents;
        const unsigned parts = target.m_definition.Assign(source.m_definition, sender, mask);
        --target.m_muteDefinitionEvents;
        if (parts)
            flags |= PalScaleEventSink::PaletteChanged;
    }
    if (copyRange) {
        target.m_rangeType = source.m_rangeType;
        double min = 0.0;
        double max = 0.0;
        // Unset custom limits (min not below max) are not copied, so the target's host keeps its
        // own.
        if (source.GetHost() && target.GetHost() && source.GetHost()->GetCustomRange(min, max))
            target.GetHost()->SetCustomRange(min, max);
        if (m_rangeCopyMode == 1) {
            const bool valid = source.GetRangeMinMax(min, max);
            target.SetAssignedRange(valid, min, max);
        } else {
            target.m_hasAssignedRange = false;
        }
        // Set on every range copy, without comparing old and new.
        flags |= PalScaleEventSink::RangeChanged;
    }
    if (flags)
        target.NotifyChanged(flags, sender);
    return flags;
}

} // namespace tessaro
