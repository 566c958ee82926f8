#pragma once
// AnaToolMeasure: the measure-line (ID_TOOL_MEASURE_LINE, kind 15) and measure-angle (ID_TOOL_MEASURE_ANGLE,
// kind 16) tools. A measure line is complete at its second point, an angle at its third. When the document's
// coordinate system changes, the tool has the measures of its kind take their world values from it again and
// redraws them.
#include "mousetools/AnaToolPolyline.h"

namespace tessaro {

class AnaToolMeasure : public AnaToolPolyline
{
public:
    explicit AnaToolMeasure(int kind);
    int GetToolId() const override;
    std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint) override;
    bool CanFinish() const override;
    void OnAppMessage(const AppMessage& message) override;
};

} // namespace tessaro
