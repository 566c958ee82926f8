#pragma once
// Outside text through the probe vocabulary over one probed image: each line of the input is
// taken as a probe name (the name converter, FindProbe, FindProbeOfType, GetProbeMeasurements,
// GetProbeDefaultMeasurement and the found probe's answers) and as a measurement source, and the
// whole input as a measurement-id list (which, when it reads, makes a measurement set that
// measures the image, and a probed image over those measurements). The fuzz target and the
// replay of its corpus share this, so a kept finding fails the regular tests until it is mended.
//
// Besides not crashing, what must hold: codes handed out are measurement codes (supported codes
// in increasing order); a source that parses is written back to the same probe name and code; a
// list that reads is written back to the same ids; every id of such a list is a probe of the
// probed image over the measurements, supporting its code.
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedThermoImageByMeasurements.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>

namespace tessaro::test {

// At most this many lines of an input are tried, each cut to this many bytes.
inline constexpr int ProbeNameReaderMaxLines = 64;
inline constexpr int ProbeNameReaderMaxLineBytes = 1024;

namespace detail {

inline QString CheckProbe(const ThermoProbe& probe)
{
    (void)probe.GetName();
    (void)probe.GetObjectName();
    if (probe.GetType() < 0 || probe.GetType() >= ThermoProbeTypeCount)
        return QStringLiteral("probe type out of range");
    for (int code = -1; code <= ThermoProbeMeasurementLast + 1; ++code) {
        double value = 0.0;
        const bool supported = probe.IsMeasurementSupported(code);
        const bool answered = probe.GetValue(code, value);
        if ((supported || answered) && !IsThermoProbeMeasurementCode(code))
            return QStringLiteral("probe answers code %1").arg(code);
    }
    return {};
}

inline QString ReadProbeName(ProbedThermoImage& image, const CString& name)
{
    const ThermoProbeNameConverter& converter = image.GetNameConverter();
    int type = -1;
    if (converter.ParseKind(name, type) && (type < 0 || type >= ThermoProbeTypeCount))
        return QStringLiteral("ParseKind type %1").arg(type);
    (void)converter.ToInternalName(converter.ToDisplayName(name));
    (void)converter.ToDisplayName(converter.ToInternalName(name));
    if (const ThermoProbe* probe = image.FindProbe(name))
        if (QString error = CheckProbe(*probe); !error.isEmpty())
            return error;
    for (int probeType = -1; probeType <= ThermoProbeTypeCount; ++probeType)
        if (const ThermoProbe* probe = image.FindProbeOfType(probeType, name))
            if (QString error = CheckProbe(*probe); !error.isEmpty())
                return error;
    std::vector<int> codes;
    if (image.GetProbeMeasurements(name, codes)) {
        if (!std::is_sorted(codes.begin(), codes.end()) ||
            std::adjacent_find(codes.begin(), codes.end()) != codes.end())
            return QStringLiteral("supported codes not in increasing order");
        if (!std::all_of(codes.begin(), codes.end(), IsThermoProbeMeasurementCode))
            return QStringLiteral("supported code out of range");
    }
    int code = -1;
    if (image.GetProbeDefaultMeasurement(name, &code) && !IsThermoProbeMeasurementCode(code))
        return QStringLiteral("default code %1").arg(code);

    CString probeName;
    int sourceCode = -1;
    if (ParseThermoProbeMeasurementSource(name, probeName, sourceCode)) {
        CString again;
        int againCode = -1;
        if (!ParseThermoProbeMeasurementSource(MakeThermoProbeMeasurementSource(probeName, sourceCode), again,
                                               againCode) ||
            again != probeName || againCode != sourceCode)
            return QStringLiteral("measurement source does not read back");
    }
    return {};
}

inline QString ReadMeasurementList(ProbedThermoImage& image, const CString& text)
{
    std::vector<ThermoProbeMeasurementId> ids;
    if (!FromString(text, ids))
        return {};
    std::vector<ThermoProbeMeasurementId> again;
    if (!FromString(ToString(ids), again) || again != ids)
        return QStringLiteral("measurement list does not read back");
    const auto byMeasurements = CreateProbedThermoImageByMeasurements(ids);
    for (const ThermoProbeMeasurementId& id : ids) {
        const ThermoProbe* probe = byMeasurements->FindProbe(id.probeName);
        if (!probe || !probe->IsMeasurementSupported(id.code))
            return QStringLiteral("recorded measurement is no probe");
    }
    for (int type = 0; type < ThermoProbeTypeCount; ++type)
        for (int index = 0; index < byMeasurements->GetProbeCount(type); ++index)
            if (!byMeasurements->GetProbe(type, index))
                return QStringLiteral("counted probe missing");
    const auto set = CreateActionMeasurementSet(ids);
    if (!set)
        return QStringLiteral("ids that read make no measurement set");
    std::vector<NorvalyMeasurementValue> values;
    set->Update(0, &image, 0.0, values);
    if (values.size() != set->GetFormat().size())
        return QStringLiteral("measured values differ from the format");
    return {};
}

} // namespace detail

// An empty text when everything held, else what did not.
inline QString ReadProbeNames(ProbedThermoImage& image, const QByteArray& input)
{
    const QList<QByteArray> lines = input.split('\n');
    for (int i = 0; i < lines.size() && i < ProbeNameReaderMaxLines; ++i) {
        const QByteArray line = lines[i].left(ProbeNameReaderMaxLineBytes);
        const CString name(std::string(line.constData(), std::size_t(line.size())));
        if (QString error = detail::ReadProbeName(image, name); !error.isEmpty())
            return error + QStringLiteral(" (line %1)").arg(i + 1);
    }
    return detail::ReadMeasurementList(image,
                                       CString(std::string(input.constData(), std::size_t(input.size()))));
}

} // namespace tessaro::test
