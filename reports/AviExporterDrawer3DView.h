#pragma once
// AviExporterDrawer3DView: draws the frames of a 3D image view's clip as the view's own picture at
// its size. The view must outlive the drawer.
#include "reports/AviExporterDrawer.h"

namespace tessaro {

class C3DNorvalyImageView;

class AviExporterDrawer3DView : public AviExporterDrawer
{
public:
    explicit AviExporterDrawer3DView(C3DNorvalyImageView& view) : m_view(view) {}

    bool MeasureEveryFrame() const override { return true; }
    QImage Render() override;

private:
    C3DNorvalyImageView& m_view;
};

} // namespace tessaro
