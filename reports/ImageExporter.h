#pragma once
// ImageExporter: turns a thermal image document into pictures, data files and clipboard contents.
//
// Pictures (PNG 1, JPEG 2, SVG drawing 64) are made by a drawer of the placement (0 as laid out on
// the screen, at the screen resolution; 1 standard size, 2 original size, 3 enlarged standard size,
// at the target resolution), with or without the temperature scale, over the report background.
// Data files: the text (4) and CSV (8) tables of the image matrix, of the current line object's
// profile or of the current area object's pixels (when use-current-object is set), binary data
// (16) and MATLAB files (128). Every file is written whole through a temporary file.
// User-interface thread only.
#include "platform/dravune/DpiSource.h"
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

namespace tessaro {

class AnaObject;
class CTableFileCsv;
class ThermoDoc;

class ImageExporter
{
public:
    // Clipboard modes: a picture, or the SVG drawing beside the picture.
    static constexpr int ClipBitmap = 0;
    static constexpr int ClipMetafile = 1;

    ImageExporter(DpiSource target, DpiSource screen, ThermoDoc& document, bool useCurrentObject);

    // The resolution a placement is drawn at: the screen's for 0, the target's otherwise.
    DpiSource GetDpiSourceFor(int placement) const;

    // Puts the picture of the placement on the clipboard (mode 0 the picture, 1 also its SVG
    // drawing as "image/svg+xml"); any other mode puts nothing there. False when nothing was put.
    bool CopyToClipboard(int placement, int mode, bool includeScale);
    // The same picture, and with `svg` its SVG drawing, without touching the clipboard (pictures
    // collected into a document). False when nothing could be drawn.
    bool RenderPicture(int placement, bool includeScale, QImage& picture, QByteArray* svg);
    // Writes the file of the format. Pictures answer false silently; the table, binary and MATLAB
    // formats show their error in a message box. Any other format answers false.
    bool ExportToFile(const CString& path, unsigned format, int placement, bool includeScale);
    // The picture at a fixed output size into a stream (report frames): 64 the SVG drawing, 1 and
    // 2 the encoded picture. False for any other format or when nothing could be drawn.
    bool ExportToStream(QIODevice& stream, unsigned format, DpiSource dpi, const QSize& size,
                        bool includeScale);

    // The table formats (4, 8): the table the current object or the image gives (see the class
    // comment), written to the path. False with the reason in `error`; an area object with an
    // empty rectangle answers false with no reason.
    bool ExportTable(const CString& path, unsigned format, CString& error) const;
    bool ExportBinary(const CString& path, CString& error) const;
    bool ExportMatlab(const CString& path, CString& error) const;

    // The profile table of a line object and the pixel table of an area object (false, nothing
    // added, for an empty rectangle).
    static void FillProfileTable(const AnaObject& line, CTableFileCsv& table);
    bool FillAreaTable(const AnaObject& area, CTableFileCsv& table, const CString& emptyMarker) const;

private:
    bool ExportRaster(const CString& path, unsigned format, int placement, bool includeScale);
    bool ExportMetafile(const CString& path, int placement, bool includeScale);

    DpiSource m_target;
    DpiSource m_screen;
    ThermoDoc& m_document;
    bool m_useCurrentObject;
};

} // namespace tessaro
