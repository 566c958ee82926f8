#pragma once
// CPeTrendWndPoints: the window of a point trend ("point_trend_window"): the mixed trend window
// offering spots only. A stored "point_index" names one more spot to plot. User-interface thread
// only.
#include "diagrams/CPeTrendWndMixed.h"

namespace tessaro {

class CPeTrendWndPoints : public CPeTrendWndMixed
{
    Q_OBJECT
public:
    static constexpr const char* FactoryKey = "point_trend_window";

    explicit CPeTrendWndPoints(ThermoDoc& document);

    CString GetPersistID() const override { return FactoryKey; }

protected:
    std::unique_ptr<CPeTrendWndMixed> MakeWindow(ThermoDoc& document) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;
};

} // namespace tessaro
