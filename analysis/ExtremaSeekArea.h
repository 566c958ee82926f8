#pragma once
// ExtremaSeekArea: where the hot- and cold-spot search may look. GetRegion answers the region of
// an area index in image pixels, or null for "the whole image". The returned region stays valid
// until the next call on the same provider or its destruction.
// OffsetExtremaSeekArea moves another provider's regions, so that a sub-image of a composed image
// is searched in its own coordinates.
#include <QRegion>

namespace tessaro {

class ExtremaSeekArea
{
public:
    virtual ~ExtremaSeekArea() = default;
    virtual const QRegion* GetRegion(int areaIndex) = 0;
};

class OffsetExtremaSeekArea : public ExtremaSeekArea
{
public:
    OffsetExtremaSeekArea(ExtremaSeekArea& inner, int dx, int dy) : m_inner(inner), m_dx(dx), m_dy(dy) {}

    const QRegion* GetRegion(int areaIndex) override;

private:
    ExtremaSeekArea& m_inner;
    int m_dx;
    int m_dy;
    QRegion m_region; // the moved copy last answered
};

} // namespace tessaro
