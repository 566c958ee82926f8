#pragma once
// CPeTrendWndMinMax: the window of an area trend ("area_trend_window"): the maximum, average and
// minimum of one line or area over the frames of the sequence, with the frame cursor.
// User-interface thread only.
#include "diagrams/CPeTrendMinMax.h"
#include "diagrams/CPeTrendWindow.h"

#include <memory>

namespace tessaro {

class CPeTrendWndMinMax : public CPeTrendWindow
{
    Q_OBJECT
public:
    static constexpr const char* FactoryKey = "area_trend_window";

    // With an object, the window binds it at once.
    explicit CPeTrendWndMinMax(ThermoDoc& document, AnaObject* object = nullptr);
    ~CPeTrendWndMinMax() override;

    CPeTrendMinMax& GetTrendModel() { return *m_model; }

    CString GetPersistID() const override { return FactoryKey; }
    // A line or area: the model measures it, the cursor stands on the document's frame.
    void BindObject(AnaObject* object) override;
    void GetWindowInfo(CString* caption, AnaObject** object, int* part) const override;
    // A new area trend window of the object, shown; null when the object is no line or area.
    CPeDiagramWindow* CreateWindowFor(ThermoDoc& document, AnaObject* object) override;

private:
    std::unique_ptr<CPeTrendMinMax> m_model;
    std::unique_ptr<CDiagramTable> m_tableObject;
    std::unique_ptr<CDiagramStyler> m_stylerObject;
};

} // namespace tessaro
