#pragma once
// PixelMask: a persistent selection of the pixels of a thermogram. An area measures only the
// pixels that both its own mask and the document's range of interest accept.
//
// A mask answers per pixel through IsPixelIn with data it prepares once per thermogram
// (CreatePixelInData); IsPixelIn is called concurrently from several threads with one data
// object, so it must not change shared state. Masks are shared (std::shared_ptr): an area and
// the pairs built over it hold the same mask.
//
// CPixelMaskAuto accepts every pixel (stored as "pixel_mask_auto"). PixelMaskPair combines two
// masks: a pixel passes when both accept it, and the pair is unrestricted when both are.
#include "platform/dravune/IPersistentImpl.h"
#include "platform/framework/CString.h"

#include <QPoint>

#include <memory>

namespace tessaro {

class CThermo;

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

    // Prepares the per-image data for the thermogram (null when the mask needs none).
    virtual std::unique_ptr<PixelInData> CreatePixelInData(const CThermo& thermo) const = 0;
    // Whether the mask accepts the pixel; `data` is what CreatePixelInData gave (may be null).
    virtual bool IsPixelIn(const PixelInData* data, const QPoint& pixel) const = 0;
    // True when every pixel is accepted.
    virtual bool IsUnrestricted() const = 0;
    // A one-line description for display; empty when there is nothing to say.
    virtual CString GetDescription(const CThermo* thermo) const;
    // The temperature limits the mask applies to the thermogram; a mask without limits gives
    // lower 0 and upper -1 (no limit applies).
    virtual void GetTemperatureBounds(const CThermo& thermo, double& lower, double& upper) const;
};

using PixelMaskPtr = std::shared_ptr<PixelMask>;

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

// Two masks in AND mode, neither inverted. Never stored itself: its parts are.
class PixelMaskPair : public PixelMask
{
public:
    // Null sides accept every pixel.
    PixelMaskPair(PixelMaskPtr left, PixelMaskPtr right);

    std::unique_ptr<PixelInData> CreatePixelInData(const CThermo& thermo) const override;
    bool IsPixelIn(const PixelInData* data, const QPoint& pixel) const override;
    bool IsUnrestricted() const override;
    CString GetPersistID() const override { return CString(); }

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }

private:
    PixelMaskPtr m_left;
    PixelMaskPtr m_right;
};

// The range of interest's effective temperature limits for the thermogram: a null or
// unrestricted range gives lower 0 and upper -1. True when upper > lower.
bool GetRangeBounds(const PixelMask* range, const CThermo& thermo, double& lower, double& upper);

} // namespace tessaro
