#pragma once
// CDynamicEAByMap: per-pixel emissivities and/or background temperatures, one entry per image
// pixel (entry k belongs to row k / W, column k mod W), loaded from an emissivity-map file or
// from a stored filter. A map covers only the pixels it walks, never the border around an object.
//
// Stored inside the emissivity filter's block: "emap" and "bmap", each a byte block of N 8-byte
// doubles. A reader refuses a block that is empty, not a multiple of 8 bytes, given twice, or of
// another count than the other array.
#include "filters/IDynamicEA.h"

#include <vector>

namespace tessaro {

class CDynamicEAByMap final : public IDynamicEA
{
public:
    CDynamicEAByMap() = default;
    // Takes the arrays (an empty vector: that part is missing); both present arrays must have
    // one count, else the map is left empty.
    CDynamicEAByMap(std::vector<double> emissivity, std::vector<double> background, const CString& path);

    int GetCount() const { return m_count; }
    const CString& GetPath() const { return m_path; }
    const std::vector<double>& GetEmissivityArray() const { return m_emissivity; }
    const std::vector<double>& GetBackgroundArray() const { return m_background; }

    void GetName(CString& name) const override;
    bool HasEmissivity() const override { return !m_emissivity.empty(); }
    bool HasBackground() const override { return !m_background.empty(); }
    bool CoversBorder() const override { return IsEmpty(); }
    void Reset(bool emissivity, bool background) override;
    bool FitsImage(const CThermo& image) const override;
    CString DescribeMismatch(const CThermo& image) const override;

    int BeginWalk() const override { return 0; }
    bool IsEnd(int state, const CThermo& image, const QPoint& pixel) const override;
    void NextPixel(int& state) const override { ++state; }
    void GetValues(int state, const CThermo& image, int x, int y, double& emissivity,
                   double& background) const override;

    void Save(IOStream& out) const override;
    bool Load(IIStream& in, const CString& key) override;

private:
    int m_count = 0;
    std::vector<double> m_emissivity;
    std::vector<double> m_background;
    CString m_path;
};

} // namespace tessaro
