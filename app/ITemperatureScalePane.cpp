/*
 * Cross-casts a widget to the scale-pane interface; null stays null.
 */
#include "app/ITemperatureScalePane.h"

#include <QWidget>

namespace tessaro {

ITemperatureScalePane* ITemperatureScalePane::Of(QWidget* window)
{
    return dynamic_cast<ITemperatureScalePane*>(window);
}

} // namespace tessaro
