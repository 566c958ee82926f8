/*
 * Produces each clip frame by having the view render itself.
 */
#include "reports/AviExporterDrawer3DView.h"

#include "platform/norvaly3d/C3DNorvalyImageView.h"

namespace tessaro {

QImage AviExporterDrawer3DView::Render()
{
    return m_view.RenderImage();
}

} // namespace tessaro
