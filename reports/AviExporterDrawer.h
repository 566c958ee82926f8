#pragma once
// AviExporterDrawer: what draws one frame of a video clip (AviExporter). The exporter makes each
// frame of the document current in turn and asks the drawer for a picture of what it shows.
#include <QImage>

namespace tessaro {

class AviExporterDrawer
{
public:
    virtual ~AviExporterDrawer() = default;
    // Whether every frame must be made current with its measurements recomputed (otherwise the
    // measurements are recomputed at the document's measurement update rate).
    virtual bool MeasureEveryFrame() const = 0;
    // A picture of the current state; a null picture when there is nothing to draw.
    virtual QImage Render() = 0;
};

} // namespace tessaro
