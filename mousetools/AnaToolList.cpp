#include "mousetools/AnaToolList.h"

#include "mousetools/AnaToolArea.h"
#include "mousetools/AnaToolClipRect.h"
#include "mousetools/AnaToolDelta.h"
#include "mousetools/AnaToolDrawArrow.h"
#include "mousetools/AnaToolDrawBox.h"
#include "mousetools/AnaToolLineCross.h"
#include "mousetools/AnaToolMeasure.h"
#include "mousetools/AnaToolPoint.h"
#include "mousetools/AnaToolPolyline.h"
#include "mousetools/AnaToolRuler.h"
#include "mousetools/AnaToolSelect.h"
#include "mousetools/AnaToolZoom.h"

namespace tessaro {

void CreateAnaTools(std::vector<std::unique_ptr<AnaTool>>& tools)
{
    tools.push_back(std::make_unique<AnaToolSelect>());
    tools.push_back(std::make_unique<AnaToolDelta>());
    tools.push_back(std::make_unique<AnaToolZoom>());
    tools.push_back(std::make_unique<AnaToolClipRect>());
    tools.push_back(std::make_unique<AnaToolPoint>());
    tools.push_back(std::make_unique<AnaToolPolyline>(4));
    tools.push_back(std::make_unique<AnaToolPolyline>(3));
    tools.push_back(std::make_unique<AnaToolPolyline>(5));
    tools.push_back(std::make_unique<AnaToolPolyline>(6));
    tools.push_back(std::make_unique<AnaToolLineCross>());
    tools.push_back(std::make_unique<AnaToolArea>(11));
    tools.push_back(std::make_unique<AnaToolArea>(8));
    tools.push_back(std::make_unique<AnaToolArea>(9));
    tools.push_back(std::make_unique<AnaToolArea>(10));
    tools.push_back(std::make_unique<AnaToolRuler>(12));
    tools.push_back(std::make_unique<AnaToolRuler>(13));
    tools.push_back(std::make_unique<AnaToolRuler>(14));
    tools.push_back(std::make_unique<AnaToolMeasure>(15));
    tools.push_back(std::make_unique<AnaToolMeasure>(16));
    tools.push_back(std::make_unique<AnaToolDrawArrow>());
    tools.push_back(std::make_unique<AnaToolDrawBox>(18));
    tools.push_back(std::make_unique<AnaToolDrawBox>(19));
    tools.push_back(std::make_unique<AnaToolDrawBox>(20));
}

} // namespace tessaro
