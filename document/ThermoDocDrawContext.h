#pragma once
// ThermoDocDrawContext: one drawing pass of a thermal image document, built on the stack by every
// caller (the view's paint handler, previews, printing). It paints the current picture through the
// document's view transform, fused with the visual picture when the layer settings ask for it,
// then the frames of a composed image and the pixel grid (see ThermoDocDrawSnapshot for what is
// painted and the option bits), then the analysis objects: every visible object in collection
// order, selected ones with their handles when option bit 0 is set (black for the current object,
// half tone when the selection is one group, else white), option bit 4 drawing them without
// labels; last the connection lines between the anchors of connected visible objects.
//
// Callers use these options: the view's paint handler 7, its printing 0, the zoom preview 24 (no
// fusion), the drawers 0.
//
// User-interface thread only: it reads the document. Rendering for other threads works from a
// ThermoDocDrawSnapshot made here (MakeSnapshot) on the user-interface thread.
#include "document/ThermoDocDrawSnapshot.h"

#include <QRect>

class QPainter;

namespace tessaro {

class ThermoDoc;

class ThermoDocDrawContext
{
public:
    ThermoDocDrawContext(ThermoDoc& document, int dpi, int options);

    // Paints the part of the document under `update` (view coordinates). The painter maps view
    // coordinates to its device: a view translates it by minus its scroll position first.
    void Draw(QPainter& painter, const QRect& update) const;
    // Paints the whole document scaled to fit `target` (painter coordinates) at its aspect ratio;
    // nothing for an empty target.
    void DrawFitted(QPainter& painter, const QRect& target) const;
    // What Draw paints, as a copy for another thread.
    ThermoDocDrawSnapshot MakeSnapshot() const;

    ThermoDoc& GetDocument() const { return m_document; }
    int GetDpi() const { return m_dpi; }
    int GetOptions() const { return m_options; }

private:
    // The objects at the context's resolution, in view coordinates of the document's transform.
    void DrawObjects(QPainter& painter) const;

    ThermoDoc& m_document;
    int m_dpi;
    int m_options;
};

} // namespace tessaro
