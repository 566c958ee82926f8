#pragma once
// CDrawingExporter: renders a window's drawing (IDrawing) at a size over a background colour into
// PNG and JPEG pictures, SVG drawings and the clipboard. Size 0 x 0 is the drawing's natural size.
// User-interface thread only.
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QSize>

class QWidget;

namespace tessaro {

class IDrawing;

class CDrawingExporter
{
public:
    CDrawingExporter(const IDrawing& drawing, QSize size, QRgb background);

    QSize GetSize() const { return m_size; }
    // The drawing over the background (null when the size is empty).
    QImage RenderBitmap() const;
    QByteArray RenderSvg() const;
    // The file contents of a picture format (1 PNG, 2 JPEG, 64 SVG); empty for another format.
    QByteArray SaveBitmap(unsigned format) const;
    // Writes the picture format to the path (through a temporary file); false when it cannot.
    bool Export(QWidget* window, const CString& path, unsigned format) const;
    // Mode 0 the picture, 1 also the SVG drawing as "image/svg+xml"; false for another mode.
    bool CopyToClipboard(int mode) const;

private:
    const IDrawing& m_drawing;
    QSize m_size;
    QRgb m_background;
};

} // namespace tessaro
