#pragma once
// ThermoDocPainter: whole-picture layouts of a document for windows that show it scaled to a
// rectangle (the zoom preview, bitmaps of the picture). It fits the document's oriented picture
// into a target at its aspect ratio and renders the fitted picture into a new image. It also makes
// the drawers that lay the picture out beside its palette scale (ThermoDrawer.h), renders them
// into bitmaps and vector pictures, and prints the image page.
//
// Vector pictures are QPicture recordings (played back into any painter at any scale); written to
// a file they become SVG drawings.
// User-interface thread only (it reads the document); the rendering itself goes through a
// ThermoDocDrawSnapshot, which other threads may use.
#include "platform/dravune/DpiSource.h"
#include "platform/dravune/ImageTransform.h"
#include "platform/framework/CString.h"

#include <QColor>
#include <QImage>
#include <QPicture>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class QPainter;

namespace tessaro {

class ThermoDoc;
class ThermoDrawerWithScale;

// `first` when `selector` is not 0, else `second` (reports choose between the picture resolution
// and the screen's).
DpiSource ChooseDpiSource(int selector, DpiSource first, DpiSource second);

class ThermoDocPainter
{
public:
    explicit ThermoDocPainter(ThermoDoc& document) : m_document(document) {}

    // A copy of the document's transform scaled so that the picture fits `target`, and the
    // fitted rectangle's top-left. Nothing happens for an empty target.
    void FitTransform(const QRect& target, ImageTransform& out, QPoint& origin) const;
    // The picture's rectangle, in target coordinates, under FitTransform; empty for an empty target.
    QRect GetFittedImageRect(const QRect& target) const;
    // The whole picture with its analysis objects fitted into an image of `size` over
    // `background`, painted with `options` (see ThermoDocDrawContext) at `dpi`.
    QImage RenderFitted(const QSize& size, const QColor& background, int dpi, int options) const;

    // Drawer types of CreateDrawer.
    static constexpr int DrawerClient = 0;   // what the document's view shows
    static constexpr int DrawerStandard = 1; // the standard zoom
    static constexpr int DrawerLarge = 3;    // one and a half times the standard zoom
    // A drawer over the report settings' background: type 0 the view's client area (null without
    // a view), 1 the standard layout, 3 the larger one, any other the picture at 1:1.
    std::unique_ptr<ThermoDrawerWithScale> CreateDrawer(int type, DpiSource dpi) const;
    // The drawer's output in a new image of the measured size; null when it measures empty.
    static QImage RenderToBitmap(ThermoDrawerWithScale& drawer, bool withScale);
    // The drawer's output as a vector picture with the styler in metafile mode (its previous mode
    // is set again afterwards, also on failure). With a non-empty `path` the picture is also
    // written there as an SVG drawing, through a temporary file; when that fails the result is a
    // null picture and nothing is left at the path but what stood there before.
    static QPicture RenderToMetafile(ThermoDrawerWithScale& drawer, bool withScale,
                                     const CString& path = CString());
    // Prints the image page into `drawRect` of the painter's printer: the picture's name as a
    // header over a rule, the company name and the image's date and time as a footer under a rule,
    // and between them the page content (ThermoDocPrintContent) scaled to fit at its aspect ratio.
    // Margins scale with the width of `drawRect`. False (nothing printed) without content.
    bool PrintPage(QPainter& painter, const QRect& drawRect) const;

private:
    ThermoDoc& m_document;
};

} // namespace tessaro
