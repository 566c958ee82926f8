#pragma once
// CDynamicEmissivity: an adaptive emissivity model that gives a surface's emissivity from its
// temperature (as seen with emissivity 1). The model is a table of support points (temperature in
// °C, emissivity) sorted by temperature; between points the emissivity is interpolated linearly,
// outside them the nearest point's emissivity holds. Without points every temperature gives 1.
//
// Stored as its persistent record "dynamic_emissivity" with the key "points": the points as
// pairs of 8-byte doubles (temperature, emissivity). A reader refuses a block whose length is not
// a multiple of 16, a non-finite value, an emissivity outside (0, 1] or temperatures out of order.
// Threads: the reference count is thread-safe; the model is changed only while nobody reads it.
#include "platform/dravune/IPersistent.h"
#include "platform/dravune/RefCount.h"

#include <vector>

namespace tessaro {

class CDynamicEmissivity : public IRefCounterT<CRefCountMultiThreadModel>, public IPersistent
{
public:
    struct Point
    {
        double temperature = 0.0; // °C
        double emissivity = 1.0;  // (0, 1]
        friend bool operator==(const Point&, const Point&) = default;
    };

    static constexpr const char* PersistKey = "dynamic_emissivity";

    CDynamicEmissivity() = default;

    // Replaces the support points; false (nothing changed) for a non-finite value, an emissivity
    // outside (0, 1] or two points of one temperature. The points are sorted by temperature.
    bool SetPoints(std::vector<Point> points);
    const std::vector<Point>& GetPoints() const { return m_points; }

    // The emissivity of a surface at the temperature (°C); 1 for a non-finite temperature.
    double T2E(double temperature) const;

    CString GetPersistID() const override { return PersistKey; }

protected:
    ~CDynamicEmissivity() override = default;
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    std::vector<Point> m_points;
};

using CDynamicEmissivityPtr = CRefcountPtr<CDynamicEmissivity>;

} // namespace tessaro
