#pragma once
// IDynamicEA: a per-pixel source of emissivity and background (reflected) temperature for the
// emissivity filter: an emissivity or background map (CDynamicEAByMap) or the adaptive source
// (CDynamicEAByTemperature). The filter walks the pixels it computes and asks the source for
// each one's values:
//
//     int state = source.BeginWalk();
//     for each pixel p, in the walk's order:
//         if (source.IsEnd(state, image, p)) break;
//         source.GetValues(state, image, p.x, p.y, emissivity, background);
//         source.NextPixel(state);
//
// Background temperatures are in the image library's internal unit (°C).
// Threads: sources are read during filter runs on the user-interface and the live worker thread
// and never changed during a run; the reference count is thread-safe.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QPoint>

namespace tessaro {

class CThermo;
class IIStream;
class IOStream;

class IDynamicEA : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Display name.
    virtual void GetName(CString& name) const = 0;
    // Neither emissivity nor background.
    virtual bool IsEmpty() const { return !HasEmissivity() && !HasBackground(); }
    virtual bool HasEmissivity() const = 0;
    virtual bool HasBackground() const = 0;
    // True when a walk over an object also computes the border around it.
    virtual bool CoversBorder() const = 0;
    // Drops the chosen parts.
    virtual void Reset(bool emissivity, bool background) = 0;
    // True when the source can serve an image of that size (a map must have one entry per pixel).
    virtual bool FitsImage(const CThermo& image) const { return true; }
    // A description of why the source does not fit the image (for the event log).
    virtual CString DescribeMismatch(const CThermo& image) const { return CString(); }

    virtual int BeginWalk() const = 0;
    // True when the walk must stop before this pixel.
    virtual bool IsEnd(int state, const CThermo& image, const QPoint& pixel) const = 0;
    virtual void NextPixel(int& state) const = 0;
    // The pixel's values; an output the source does not supply is left unchanged.
    virtual void GetValues(int state, const CThermo& image, int x, int y, double& emissivity,
                           double& background) const = 0;

    // Writes the source's keys into the emissivity filter's block.
    virtual void Save(IOStream& out) const = 0;
    // Reads one key; false when the key is not the source's. Rejects malformed data through the
    // stream's checks (CFormatException).
    virtual bool Load(IIStream& in, const CString& key) = 0;

protected:
    ~IDynamicEA() override = default;
};

using IDynamicEAPtr = CRefcountPtr<IDynamicEA>;

// Creates the source a stored key belongs to: "emap" and "bmap" an empty map, the adaptive
// model's persistent key an adaptive source. Other keys leave `source` as it was. Returns whether
// `source` holds a source.
bool DynamicEAFactory(const CString& key, IDynamicEAPtr& source);

} // namespace tessaro
