#pragma once
// AnaFilterObject: an analysis object as the filter runs see it. The filter framework sits below
// the analysis objects, so it reaches them only through this interface, which the analysis-object
// base implements. Families: 1 spot, 3 line, 8 area; objects of any other family (rulers, labels,
// drawings) are never filtered.
#include "platform/norvaly/PixelValue.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace tessaro {

// One row span of an object's pixels: row y, columns left..right (inclusive).
struct FilterRowSpan
{
    int y = 0;
    int left = 0;
    int right = 0;
    friend bool operator==(const FilterRowSpan&, const FilterRowSpan&) = default;
};

// The bounds of a run of rows of pixels, each row counting both its ends in either order.
class RowSpanBounds
{
public:
    void Add(int y, int x0, int x1)
    {
        if (x1 < x0)
            std::swap(x0, x1);
        m_left = std::min(m_left, x0);
        m_right = std::max(m_right, x1);
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
    }
    // An invalid rectangle when no row was added.
    QRect Get() const
    {
        return m_left <= m_right ? QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom)) : QRect();
    }

private:
    int m_left = std::numeric_limits<int>::max();
    int m_top = std::numeric_limits<int>::max();
    int m_right = std::numeric_limits<int>::min();
    int m_bottom = std::numeric_limits<int>::min();
};

class AnaFilterList;
class CThermo;

class AnaFilterObject
{
public:
    enum Family : int
    {
        FamilySpot = 1,
        FamilyLine = 3,
        FamilyArea = 8,
    };
    // Attribute asked by the object runs: the object's pixel selection depends on pixel values.
    static constexpr int AttributeValueDependentMask = 12;

    // The family of the object's kind.
    virtual int GetAnaObjectFamily() const = 0;
    // The object's own filter list (the same operation as the analysis-object base's, so one
    // override serves both); null for an object without one.
    virtual AnaFilterList* GetFilters() = 0;
    // Brings the object's pixel geometry up to date for an image of that rectangle.
    virtual void UpdateGeometry(const QRect& imageRect) = 0;
    // A numbered attribute of the object.
    virtual bool TestAttribute(int attribute) const = 0;
    // Rebuilds a value-dependent pixel selection from the image.
    virtual void UpdateMask(CThermo& image) = 0;
    // The rectangle the object covers, in image pixels.
    virtual QRect GetRect() const = 0;
    // Copies the object's pixels from `source` into `target` (both W x H, stride W), clipped to
    // the image rectangle.
    virtual void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const = 0;
    // Whether the object's pixels are exactly the rectangle's, so that CopyPixels copies the
    // rectangle (clipped to the image) and nothing else; the default does not know.
    virtual bool PixelsFillRect(const QRect& /*rect*/) const { return false; }
    // Computes the object's measurements from the image.
    virtual void Calculate(CThermo& image) = 0;
    // The pixels of an area as row spans, in the object's own order; the default gives the
    // rows of GetRect (a rectangle filled completely).
    virtual void GetRowSpans(std::vector<FilterRowSpan>& spans) const;
    // The bounds of GetRowSpans' rows, each row counting both its ends in either order; an
    // invalid rectangle when there are none. The default lists the rows first.
    virtual QRect GetRowSpanBounds() const;
    // The pixels of a line in order; the default gives the pixels of GetRect, rows from the top.
    virtual void GetPixelList(std::vector<QPoint>& pixels) const;
    // The pixel of a spot: the top-left corner of GetRect.
    QPoint GetSpotPixel() const { return GetRect().normalized().topLeft(); }

protected:
    ~AnaFilterObject() = default;
};

} // namespace tessaro
