#pragma once
// ThermoProbeValueSource: what conditions read at a frame besides the frame itself: the values of
// measurement sources (ThermoProbeMeasurementId texts) now and some time ago, and whether the
// frame is marked. Nothing (std::nullopt) means the input is missing: the condition is undefined.
//
// EmptyThermoProbeValueSource answers nothing for every question (no probed image) but, when
// told, whether the frame is marked.
#include "platform/framework/CString.h"

#include <optional>

namespace tessaro {

class ThermoProbeValueSource
{
public:
    virtual ~ThermoProbeValueSource() = default;
    // The value of the source at the current frame.
    virtual std::optional<double> GetValue(const CString& source) const = 0;
    // The value of the source `secondsAgo` before the current frame.
    virtual std::optional<double> GetPastValue(const CString& source, double secondsAgo) const = 0;
    // Whether the current frame carries the marker flag.
    virtual std::optional<bool> IsMarked() const = 0;
};

class EmptyThermoProbeValueSource final : public ThermoProbeValueSource
{
public:
    EmptyThermoProbeValueSource() = default;
    // Knows only whether the frame is marked.
    explicit EmptyThermoProbeValueSource(bool marked) : m_marked(marked) {}

    std::optional<double> GetValue(const CString&) const override { return std::nullopt; }
    std::optional<double> GetPastValue(const CString&, double) const override { return std::nullopt; }
    std::optional<bool> IsMarked() const override { return m_marked; }

private:
    std::optional<bool> m_marked;
};

} // namespace tessaro
