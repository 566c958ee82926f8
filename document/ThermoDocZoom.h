#pragma once
// ThermoDocZoom: the zoom of a thermal image document. It keeps the document's view transform
// (image <-> view coordinates; the scale is the zoom), turns the scale into whole percent, walks the
// fixed table of zoom levels, refuses levels at which the image would become too small and
// computes the standard zoom. Every zoom change ends with AppMsg::ZoomChanged (sent by the
// document, parameter 0) and UpdateAllViews with hint 5, once.
//
// One instance per document, created on first use by Of() as a child object of the document and
// destroyed with it. The transform's image size follows the document's current thermogram.
// User-interface thread only.
#include "platform/dravune/ImageTransform.h"
#include "platform/framework/CString.h"

#include <QObject>
#include <QPoint>
#include <QRect>

namespace tessaro {

class ThermoDoc;

class ThermoDocZoom : public QObject
{
    Q_OBJECT
public:
    static constexpr int MinZoomPercent = 10;
    static constexpr int MaxZoomPercent = 2000;
    // The smallest view size of the whole image at a usable zoom.
    static constexpr int MinUsableViewWidth = 48;
    static constexpr int MinUsableViewHeight = 32;

    // The document's zoom, created on first use.
    static ThermoDocZoom& Of(ThermoDoc& document);

    // The zoom level table: 12 levels in percent, ascending (10 .. 2000).
    static int GetZoomLevel(int index);
    static int GetZoomLevelCount();
    static bool IsZoomLevelIndex(int index);
    static int GetMaxZoomPercent() { return MaxZoomPercent; }

    ThermoDoc& GetDocument() const { return m_document; }

    // The document's view transform, its image size set to the current thermogram's size.
    const ImageTransform& GetImageTransform();
    // Installs a transform (a loaded collection's, for example) and announces the change.
    void SetImageTransform(const ImageTransform& transform);

    // Conversions through the document's transform (view coordinates: the zoomed image plane with
    // the image's top-left at the origin).
    QPoint ImageToView(const QPoint& point);
    QPoint ViewToImage(const QPoint& point);
    QRect ImageToViewRect(const QRect& rect);
    QRect ViewToImageRect(const QRect& rect);
    // The current thermogram's image rectangle in view coordinates.
    QRect GetImageViewRect();

    // numerator x 100 / denominator of the transform's scale, in integer arithmetic.
    int GetZoomPercent();
    // Sets the zoom (clamped by Clamp) and announces it.
    void SetZoomPercent(int percent);
    // The percent limited to GetMinZoomPercent .. 2000.
    int Clamp(int percent);
    // The first table level that is usable, from 10 upward; 10 when none is.
    int GetMinZoomPercent();
    // Whether the image at that zoom is at least 48 x 32 view pixels.
    bool IsZoomUsable(int percent);
    // The first level above the current zoom (usability not tested), or 0.
    int GetNextZoomIn();
    // The first usable level below the current zoom, from the top of the table down, or 0.
    int GetNextZoomOut();
    void ZoomIn();
    void ZoomOut();
    bool CanZoomIn() { return GetNextZoomIn() != 0; }
    bool CanZoomOut() { return GetNextZoomOut() != 0; }
    bool HasZoom() { return GetZoomPercent() != 0; }
    // The standard zoom of the first part of the current thermogram (the whole image when it is
    // not composed) at the resolution, in whole percent (truncated).
    int GetStandardZoomPercent(int dpi);
    void SetStandardZoom(int dpi);
    double GetZoomFactor() { return GetZoomPercent() / 100.0; }
    double GetStandardZoomFactor(int dpi) { return GetStandardZoomPercent(dpi) / 100.0; }
    // SetZoomPercent(factor x 100, truncated); a non-finite factor changes nothing.
    void SetZoomFactor(double factor);

    // Items of the zoom combo: 0 is "Standard", n >= 1 the level n - 1.
    static bool IsComboItemValid(int item);
    // The item's text ("Standard" or "150%"); false for an invalid item or an unusable level.
    bool GetComboItemText(int item, CString& text);

private:
    explicit ThermoDocZoom(ThermoDoc& document);
    void SyncImageSize();
    void Announce();

    ThermoDoc& m_document;
    ImageTransform m_transform{1000, 1000};
};

} // namespace tessaro
