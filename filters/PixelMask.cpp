#include "filters/PixelMask.h"

namespace tessaro {

CString PixelMask::GetDescription(const CThermo*) const
{
    return CString();
}

void PixelMask::GetTemperatureBounds(const CThermo&, double& lower, double& upper) const
{
    lower = 0.0;
    upper = -1.0;
}

namespace {

// The per-image data of both sides of a pair.
class PairData final : public PixelMask::PixelInData
{
public:
    std::unique_ptr<PixelInData> left;
    std::unique_ptr<PixelInData> right;
};

bool Accepts(const PixelMaskPtr& mask, const PixelMask::PixelInData* data, const QPoint& pixel)
{
    return !mask || mask->IsPixelIn(data, pixel);
}

const IPersistentImpl<CPixelMaskAuto, PixelMask>::Factory s_autoFactory(CPixelMaskAuto::FactoryName);

} // namespace

PixelMaskPair::PixelMaskPair(PixelMaskPtr left, PixelMaskPtr right)
    : m_left(std::move(left)), m_right(std::move(right))
{}

std::unique_ptr<PixelMask::PixelInData> PixelMaskPair::CreatePixelInData(const CThermo& thermo) const
{
    auto data = std::make_unique<PairData>();
    if (m_left)
        data->left = m_left->CreatePixelInData(thermo);
    if (m_right)
        data->right = m_right->CreatePixelInData(thermo);
    return data;
}

bool PixelMaskPair::IsPixelIn(const PixelInData* data, const QPoint& pixel) const
{
    const auto* pair = dynamic_cast<const PairData*>(data);
    return Accepts(m_left, pair ? pair->left.get() : nullptr, pixel) &&
           Accepts(m_right, pair ? pair->right.get() : nullptr, pixel);
}

bool PixelMaskPair::IsUnrestricted() const
{
    return (!m_left || m_left->IsUnrestricted()) && (!m_right || m_right->IsUnrestricted());
}

bool GetRangeBounds(const PixelMask* range, const CThermo& thermo, double& lower, double& upper)
{
    lower = 0.0;
    upper = -1.0;
    if (range && !range->IsUnrestricted())
        range->GetTemperatureBounds(thermo, lower, upper);
    return upper > lower;
}

} // namespace tessaro
