#pragma once
// ThermoDocPrintSources: what the printed image page takes from windows and diagrams that live
// above the document: the picture of the image information grid of the tools panel, the picture
// of the analysis-object list grid, and the profile and histogram diagrams of objects. The layer
// that owns them registers one implementation at start-up (SetInstance, from a static
// initialiser); without one the page holds the picture with its scale only.
// User-interface thread only.
#include "platform/dravune/DpiSource.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <memory>

class QPainter;

namespace tessaro {

class AnaObject;
class ThermoDoc;

// One diagram of the page, made for an object; painting it leaves the object alone.
class ThermoDocPrintDiagram
{
public:
    virtual ~ThermoDocPrintDiagram() = default;
    // Paints the diagram (with its details table when the object's diagram options or the
    // diagram's data ask for it) into `rect`, over the report background when `background` is set.
    virtual void Paint(QPainter& painter, const QRect& rect, bool background,
                       const QColor& backgroundColor) = 0;
};

class ThermoDocPrintSources
{
public:
    // Kinds of CreateDiagram.
    static constexpr int DiagramProfile = 0;
    static constexpr int DiagramHistogram = 1;

    // A grid exported as a picture, with the colour its empty area takes.
    struct GridPicture
    {
        QImage picture;
        QColor background = Qt::white;
    };

    virtual ~ThermoDocPrintSources() = default;

    // The image information grid with current rows, drawn at `dpi` over `background` (null: the
    // grid's own); false when the tools panel is not shown.
    virtual bool ExportImageInformation(ThermoDoc& document, DpiSource dpi, const QColor* background,
                                        GridPicture& out) = 0;
    // The analysis-object list grid (the spots list); false when there is none.
    virtual bool ExportObjectList(ThermoDoc& document, DpiSource dpi, const QColor* background,
                                  GridPicture& out) = 0;
    // A diagram of `kind` bound to `object` with colours and sizes for `dpi`; null when it cannot be
    // made.
    virtual std::unique_ptr<ThermoDocPrintDiagram> CreateDiagram(int kind, AnaObject& object,
                                                                 ThermoDoc& document, DpiSource dpi) = 0;

    // The registered sources, or null.
    static ThermoDocPrintSources* GetInstance();
    // Registers the sources (replacing earlier ones; null removes them). Returns true so that a
    // static initialiser can hold the result.
    static bool SetInstance(std::unique_ptr<ThermoDocPrintSources> sources);
};

} // namespace tessaro
