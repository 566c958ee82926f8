#pragma once
// ThermoDocPrintContent: the content of the printed image page, laid out at a resolution (96 dpi
// for printing): the picture with its palette scale at the top left; to its right a column with
// the image information grid (while the tools panel is shown) and below it the analysis-object
// list grid (when the document holds a spot); below the picture a profile diagram of the first
// line and a histogram of the first area, in that order. The content is coloured by the report
// settings' background. The grids and diagrams come through ThermoDocPrintSources.
//
// RenderToMetafile records the content as a vector picture (QPicture) that the page scales into
// the printer's drawing area. User-interface thread only.
#include "platform/dravune/DpiSource.h"

#include <QPicture>
#include <QRect>

#include <memory>

class QPainter;

namespace tessaro {

class AnaObject;
class ThermoDoc;
class ThermoDocPrintDiagram;

class ThermoDocPrintContent
{
public:
    // Diagram size at 96 dpi.
    static constexpr int DiagramWidth96 = 474;
    static constexpr int DiagramHeight96 = 180;

    ThermoDocPrintContent(DpiSource dpi, ThermoDoc& document) : m_dpi(dpi), m_document(document) {}

    // The rectangle the content needs (origin 0, 0).
    QRect Measure();
    // Paints the content at (0, 0).
    void Draw(QPainter& painter);
    // The content recorded as a vector picture whose bounding rectangle is the measured one (the
    // styler draws pictures as bitmaps meanwhile); a null picture for empty content.
    QPicture RenderToMetafile();
    // Places (and, with a painter and not measureOnly, paints) every part; `rect` grows to hold
    // them.
    void Layout(QPainter* painter, bool measureOnly, QRect& rect);
    // The diagram at `index` of the fixed order (profile of the first line, histogram of the
    // first area, each when there is one) with its object; false beyond the last.
    bool NextDiagram(int index, std::unique_ptr<ThermoDocPrintDiagram>& diagram, AnaObject*& object);

    // The gap between the parts.
    int GetGap() const { return m_dpi.dpi / 24; }

private:
    DpiSource m_dpi;
    ThermoDoc& m_document;
};

} // namespace tessaro
