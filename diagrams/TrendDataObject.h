#pragma once
// TrendDataObject: the adapter that measures one analysis object of a sequence trend on a frame
// picture, through a private clone of the object, so that measuring never changes the document's
// own object. TrendDataObjectPoint measures spots (one value), TrendDataObjectArea lines and areas
// (minimum, maximum, average). The source object belongs to the document (user-interface thread);
// the clone may be measured on another thread while nothing else touches the adapter.
#include "analysis/AnaObject.h"
#include "platform/dravune/DiagramInterfaces.h"
#include "platform/framework/CString.h"

#include <QPoint>

#include <memory>

namespace tessaro {

class AnaFilterList;
class AnaObjectOwner;
class FilterOutsideAccess;
class ThermoPicture;

// How one value of a trend is drawn: colour (0x00BBGGRR), line width at 96 dpi, dash style (0 solid).
struct TrendPlotStyle
{
    ColorRef colour = 0;
    double width = 1.0;
    int dashStyle = 0;
    friend bool operator==(const TrendPlotStyle&, const TrendPlotStyle&) = default;
};

// Each channel 0.6 of the point colour's and 0.4 of the value colour's, truncated.
ColorRef BlendTrendColor(ColorRef pointColour, ColorRef valueColour);

class TrendDataObject
{
public:
    explicit TrendDataObject(AnaObject* source) : m_source(source) {}
    virtual ~TrendDataObject();
    TrendDataObject(const TrendDataObject&) = delete;
    TrendDataObject& operator=(const TrendDataObject&) = delete;

    AnaObject* GetSource() const { return m_source; }
    AnaObject* GetClone() const { return m_clone.get(); }

    // Whether the source is an automatic hot or cold spot, with its rank in the search.
    virtual bool IsExtremumSpot(bool& hot, int& rank) const;
    // Moves the clone to an image point (spots only).
    virtual void SetSpotPosition(const QPoint& point);
    virtual int GetValueCount() const = 0;
    // Mode 1: the short caption; other modes: the label text.
    virtual CString GetValueName(int valueIndex, int mode) const = 0;
    virtual TrendPlotStyle GetPlotStyle(int position, int valueIndex) const = 0;
    // Replaces the clone by a new one owned by `owner`; null when the source does not clone.
    void CreateClone(AnaObjectOwner* owner);
    // Reads the clone's values, measured on the picture, into values[0 .. GetValueCount() - 1].
    // Nothing without a clone.
    virtual void ReadValues(double* values) const = 0;

    // The point colours by object position mod 6, the value colours by value index mod 3.
    static ColorRef GetPointColour(int position);
    static ColorRef GetValueColour(int valueIndex);

protected:
    AnaObject* m_source;                // the document's object, not owned
    std::unique_ptr<AnaObject> m_clone; // owned; null until created or when cloning failed
};

class TrendDataObjectPoint final : public TrendDataObject
{
public:
    using TrendDataObject::TrendDataObject;
    bool IsExtremumSpot(bool& hot, int& rank) const override;
    void SetSpotPosition(const QPoint& point) override;
    int GetValueCount() const override { return 1; }
    CString GetValueName(int valueIndex, int mode) const override;
    TrendPlotStyle GetPlotStyle(int position, int valueIndex) const override;
    void ReadValues(double* values) const override;
};

class TrendDataObjectArea final : public TrendDataObject
{
public:
    using TrendDataObject::TrendDataObject;
    int GetValueCount() const override { return 3; }
    CString GetValueName(int valueIndex, int mode) const override;
    TrendPlotStyle GetPlotStyle(int position, int valueIndex) const override;
    void ReadValues(double* values) const override;
};

// A point adapter for spots, an area adapter for lines and areas, null for any other object.
std::unique_ptr<TrendDataObject> CreateTrendDataObject(AnaObject* object);
bool IsTrendObject(const AnaObject* object);
// How many values the adapter of an object of the kind measures: 1 for spots, 3 for lines and
// areas, 0 for every other kind.
int GetTrendValueCount(int kind);

} // namespace tessaro
