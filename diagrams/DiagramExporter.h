#pragma once
// DiagramExporter: renders a diagram (with its details table when asked) at a given size and
// resolution, over the report background colour, for copies, files and streams: PNG and JPEG pictures, SVG
// drawings (the vector picture of this desktop) and the clipboard (a picture, or the drawing as SVG beside
// it). The object's title heads the picture. It draws through a table and styler of its own, so the window's
// screen state is left alone. User-interface thread only.
#include "app/ReportSettings.h"
#include "platform/dravune/DpiSource.h"
#include "platform/framework/CString.h"

#include <QImage>
#include <QRect>

#include <memory>

class QIODevice;
class QPainter;
class QWidget;

namespace tessaro {

class AnaObject;
class CDiagramStyler;
class CDiagramTable;
class CPeDiagram;

class DiagramExporter
{
public:
    // Clipboard formats.
    static constexpr int ClipBitmap = 0;
    static constexpr int ClipVector = 1;

    // Width and height 0 mean the medium diagram window size at the export resolution.
    DiagramExporter(AnaObject* object, CPeDiagram& diagram, DpiSource dpi, int width, int height);
    ~DiagramExporter();

    void SetShowTable(bool show);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // Sets the rectangle to (0, 0, width, height) and, with a painter, paints the diagram into it.
    void Draw(QPainter* painter, QRect& rect);
    QImage RenderImage();
    // The diagram as an SVG document.
    QByteArray RenderSvg();
    // Format 0 a picture, 1 the drawing (SVG, with the picture beside it); other formats fail.
    bool CopyToClipboard(QWidget* window, int format);
    // Format 1 PNG, 2 JPEG, 64 the SVG drawing; written through a temporary file. False when it cannot
    // be written or for another format.
    bool ExportToFile(QWidget* window, int format, const CString& path);
    // The same into a stream (report frames).
    bool ExportToStream(int format, QIODevice& stream);
    // The picture for a window (null without one), its width widened by its remainder to the
    // alignment (301 at alignment 4 becomes 302, 303 becomes 306); `rect` receives the picture's
    // rectangle.
    QImage RenderBitmap(QWidget* window, int alignment, QRect& rect);

private:
    // The file contents of a format; empty for another format or when nothing could be drawn.
    QByteArray Encode(int format);

    AnaObject* m_object;
    CPeDiagram& m_diagram;
    DpiSource m_dpi;
    int m_width;
    int m_height;
    QRgb m_background = 0;
    std::unique_ptr<CDiagramTable> m_table;
    std::unique_ptr<CDiagramStyler> m_styler;
};

} // namespace tessaro
