#pragma once
// PixelMask: a persistent selection of the pixels of a thermogram. An area measures only the
// pixels that both its own mask and the document's range of interest accept.
//
// A mask answers per pixel through IsPixelIn with data it prepares once per thermogram
// (CreatePixelInData); IsPixelIn is called concurrently from several threads with one data
// object, so it must not change shared state. Masks are shared (std::shared_ptr): an area and
// the pairs built over it hold the same mask. Listeners (PixelMaskEventSink) hear of changes.
//
// Kinds: CPixelMaskAuto accepts every pixel ("pixel_mask_auto"); PixelMaskRangeOI accepts the
// pixels whose value lies in a range ("pixel_mask_range_oi"); PixelMaskEdges accepts the pixels
// on strong gradients ("pixel_mask_edges"); PixelMaskPair combines two masks with and/or and
// optional negation ("pixel_mask_pair").
#include "platform/dravune/EventSource.h"
#include "platform/dravune/IPersistentImpl.h"
#include "platform/framework/CString.h"

#include <QPoint>

#include <memory>

namespace tessaro {

class CThermo;
class PixelMask;

class PixelMaskEventSink
{
public:
    virtual void OnPixelMaskChanged(PixelMask& mask, bool notify) = 0;

protected:
    ~PixelMaskEventSink() = default;
};

class PixelMask : public IPersistent
{
public:
    using PersistentFamily = PixelMask;

    // What a mask prepares for one thermogram; read-only while the pixels are tested.
    class PixelInData
    {
    public:
        virtual ~PixelInData() = default;
    };

    PixelMask() : m_events(true) {}
    PixelMask(const PixelMask&) : m_events(true) {}
    PixelMask& operator=(const PixelMask&) { return *this; }

    // Prepares the per-image data for the thermogram (null when the mask needs none).
    virtual std::unique_ptr<PixelInData> CreatePixelInData(const CThermo& thermo) const = 0;
    // Whether the mask accepts the pixel; `data` is what CreatePixelInData gave (may be null).
    virtual bool IsPixelIn(const PixelInData* data, const QPoint& pixel) const = 0;
    // True when every pixel is accepted.
    virtual bool IsUnrestricted() const = 0;
    // A one-line description for display; empty when there is nothing to say.
    virtual CString GetDescription(const CThermo* thermo) const;
    // The value limits the mask applies to the thermogram; a mask without limits gives
    // lower 0 and upper -1 (no limit applies).
    virtual void GetTemperatureBounds(const CThermo& thermo, double& lower, double& upper) const;

    const EventSourceT<PixelMaskEventSink>& Events() const { return m_events; }
    // Tells every listener that the mask changed.
    void FireChanged(bool notify);

private:
    EventSourceT<PixelMaskEventSink> m_events;
};

using PixelMaskPtr = std::shared_ptr<PixelMask>;

// Reads a nested block holding one stored mask (its factory key and block): the first key of a
// registered pixel-mask class creates it, every other key is skipped. Null when none was found.
PixelMaskPtr LoadPixelMask(IIStream& in);

class CPixelMaskAuto : public IPersistentImpl<CPixelMaskAuto, PixelMask>
{
public:
    static constexpr const char* FactoryName = "pixel_mask_auto";

    std::unique_ptr<PixelInData> CreatePixelInData(const CThermo&) const override { return nullptr; }
    bool IsPixelIn(const PixelInData*, const QPoint&) const override { return true; }
    bool IsUnrestricted() const override { return true; }

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }
};

// A range of values. With the temperature flag the bounds are kept as temperatures (°C) and
// converted to the image's values when used, so a range follows the image's signal/temperature
// choice; a range set on an image without temperature support holds plain values.
class PixelMaskRangeOI : public IPersistentImpl<PixelMaskRangeOI, PixelMask>
{
public:
    static constexpr const char* FactoryName = "pixel_mask_range_oi";
    enum Limits
    {
        LimitLow = 1,
        LimitHigh = 2
    };

    PixelMaskRangeOI() = default;
    PixelMaskRangeOI(const PixelMaskRangeOI& other);
    PixelMaskRangeOI& operator=(const PixelMaskRangeOI&) = default;

    // Stores the limits with the bounds given in the image's values, then tells listeners.
    virtual void SetRange(const CThermo* image, int limits, double low, double high, bool notify);
    // The bounds in the image's values; 0 (and 0, -1) when the range does not apply to it.
    virtual int GetRange(const CThermo* image, double& low, double& high) const;

    std::unique_ptr<PixelInData> CreatePixelInData(const CThermo& thermo) const override;
    bool IsPixelIn(const PixelInData* data, const QPoint& pixel) const override;
    bool IsUnrestricted() const override { return m_limits == 0; }
    CString GetDescription(const CThermo* thermo) const override;
    void GetTemperatureBounds(const CThermo& thermo, double& lower, double& upper) const override;

    int GetLimits() const { return m_limits; }
    bool IsTemperature() const { return m_temperature; }

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;
    void AfterLoadImpl(IIStream& in) override;
    // Empties the range without notifying.
    void Clear();

    int m_limits = 0;
    bool m_temperature = false;
    double m_low = 0.0;
    double m_high = -1.0;
};

// The pixels where the image's 3 x 3 Sobel gradient reaches 1000 / strength.
class PixelMaskEdges : public IPersistentImpl<PixelMaskEdges, PixelMask>
{
public:
    static constexpr const char* FactoryName = "pixel_mask_edges";
    // Strengths outside this range are clamped (also when read back).
    static constexpr int MaxStrength = 1000000;

    void SetStrength(int strength, bool notify);
    int GetStrength() const { return m_strength; }
    double GetThreshold() const { return m_threshold; }

    std::unique_ptr<PixelInData> CreatePixelInData(const CThermo& thermo) const override;
    bool IsPixelIn(const PixelInData* data, const QPoint& pixel) const override;
    bool IsUnrestricted() const override { return false; }
    CString GetDescription(const CThermo* thermo) const override;

protected:
    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    void Store(int strength);

    int m_strength = 0;
    double m_threshold = 0.0;
};

// Two masks joined by and (op 1) or or (op 0), each optionally negated. Null sides accept
// every pixel. The pair re-sends its children's change notifications as its own.
class PixelMaskPair : public IPersistentImpl<PixelMaskPair, PixelMask>, private PixelMaskEventSink
{
public:
    static constexpr const char* FactoryName = "pixel_mask_pair";

    PixelMaskPair() = default;
    PixelMaskPair(PixelMaskPtr left, PixelMaskPtr right);
    ~PixelMaskPair() override;
    PixelMaskPair(const PixelMaskPair&) = delete;
    PixelMaskPair& operator=(const PixelMaskPair&) = delete;

    void SetOp(int op) { m_op = op == 1 ? 1 : 0; }
    int GetOp() const { return m_op; }
    void SetNot(bool notLeft, bool notRight)
    {
        m_notLeft = notLeft;
        m_notRight = notRight;
    }
    const PixelMaskPtr& GetLeft() const { return m_left; }
    const PixelMaskPtr& GetRight() const { return m_right; }

    std::unique_ptr<PixelInData> CreatePixelInData(const CThermo& thermo) const override;
    bool IsPixelIn(const PixelInData* data, const QPoint& pixel) const override;
    bool IsUnrestricted() const override;
    CString GetDescription(const CThermo* thermo) const override;

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;
    void AfterLoadImpl(IIStream& in) override;

private:
    void OnPixelMaskChanged(PixelMask& mask, bool notify) override;
    void Listen(bool on);
    bool Combine(bool left, bool right) const;

    PixelMaskPtr m_left;
    PixelMaskPtr m_right;
    int m_op = 0;
    bool m_notLeft = false;
    bool m_notRight = false;
};

// The range of interest's effective limits for the thermogram: a null or unrestricted range
// gives lower 0 and upper -1; a one-sided range gives the lowest or highest double on its open
// side. True when upper > lower.
bool GetRangeBounds(const PixelMask* range, const CThermo& thermo, double& lower, double& upper);

} // namespace tessaro
