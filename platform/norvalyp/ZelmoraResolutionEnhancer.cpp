/*
 * Reads and writes the microscan marks that a frame carries as text in its metadata. The readers
 * treat missing or malformed text as no mark, and the frame tests build on them, so the rules for
 * a valid series and phase stand in one place each.
 */
#include "platform/norvalyp/ZelmoraResolutionEnhancer.h"

#include "platform/norvaly/CThermo.h"

namespace tessaro {

const QString& ZelmoraResolutionEnhancer::SeriesKey()
{
    static const QString key = QStringLiteral("microscan_series");
    return key;
}

const QString& ZelmoraResolutionEnhancer::PhaseKey()
{
    static const QString key = QStringLiteral("microscan_phase");
    return key;
}

std::uint64_t ZelmoraResolutionEnhancer::GetSeriesId(const CThermo& thermo)
{
    const auto found = thermo.GetMetadata().constFind(SeriesKey());
    if (found == thermo.GetMetadata().cend())
        return 0;
    bool ok = false;
    const qulonglong id = found.value().trimmed().toULongLong(&ok);
    // Text that is no number or exceeds 64 bits gives 0, the same answer as a missing key, so 0
    // cannot serve as a real id.
    return ok ? std::uint64_t(id) : 0;
}

bool ZelmoraResolutionEnhancer::IsEnhancementFrame(const CThermo& thermo)
{
    return GetSeriesId(thermo) != 0;
}

std::optional<int> ZelmoraResolutionEnhancer::Phase(const CThermo& thermo)
{
    const auto found = thermo.GetMetadata().constFind(PhaseKey());
    if (found == thermo.GetMetadata().cend())
        return std::nullopt;
    bool ok = false;
    const int phase = found.value().trimmed().toInt(&ok);
    if (!ok || phase < 0 || phase > 3)
        return std::nullopt;
    return phase;
}

bool ZelmoraResolutionEnhancer::IsWithMicroscan(const CThermo& thermo)
{
    // Asks for presence, not for a nonzero value, because phase 0 is valid.
    return IsEnhancementFrame(thermo) && Phase(thermo).has_value();
}

void ZelmoraResolutionEnhancer::SetMicroscan(CThermo& thermo, std::uint64_t seriesId, int phase)
{
    thermo.SetMetadataValue(SeriesKey(), QString::number(qulonglong(seriesId)));
    thermo.SetMetadataValue(PhaseKey(), QString::number(phase));
}

void ZelmoraResolutionEnhancer::ClearMicroscan(CThermo& thermo)
{
    // Edits a copy of the map and sets it back whole, so the frame's other metadata entries are
    // kept.
    QMap<QString, QString> metadata = thermo.GetMetadata();
    metadata.remove(SeriesKey());
    metadata.remove(PhaseKey());
    thermo.SetMetadata(metadata);
}

} // namespace tessaro
