/*
 * Supplies emissivities and background temperatures from two row-major arrays that share one
 * count. The arrays come from the constructor or from Load, and a walk then asks IsEnd and
 * GetValues by pixel position, ignoring the walk state. A missing array leaves the caller's value
 * as it was, so both values must be set before asking. Indexes are built from the image's width,
 * so a map has meaning only for an image it fits.
 */
#include "filters/CDynamicEAByMap.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"

#include <cstring>
#include <new>

namespace tessaro {

namespace {

const char* const kEmissivityKey = "emap";
const char* const kBackgroundKey = "bmap";

} // namespace

CDynamicEAByMap::CDynamicEAByMap(std::vector<double> emissivity, std::vector<double> background,
                                 const CString& path)
    : m_path(path)
{
    if (!emissivity.empty() && !background.empty() && emissivity.size() != background.size())
        return;
    // Read before the moves below empty the arguments. With one array missing, the maximum is the
    // length of the other: 12 and 0 give 12.
    m_count = int(std::max(emissivity.size(), background.size()));
    m_emissivity = std::move(emissivity);
    m_background = std::move(background);
}

void CDynamicEAByMap::GetName(CString& name) const
{
    name = TranslateText("S0057", "Map");
}

void CDynamicEAByMap::Reset(bool emissivity, bool background)
{
    if (emissivity)
        m_emissivity = {};
    if (background)
        m_background = {};
    // The count belongs to both arrays, so it stays while one is left. Back at 0, it lets Load
    // accept a new length.
    if (m_emissivity.empty() && m_background.empty())
        m_count = 0;
}

bool CDynamicEAByMap::FitsImage(const CThermo& image) const
{
    return IsEmpty() || qint64(m_count) == image.PixelCount();
}

CString CDynamicEAByMap::DescribeMismatch(const CThermo& image) const
{
    CString text;
    text.Format("The per-pixel map of %d values does not fit the image of %d x %d pixels; the image is "
                "computed with the correction parameters alone.",
                m_count, image.GetWidth(), image.GetHeight());
    return text;
}

bool CDynamicEAByMap::IsEnd(int, const CThermo& image, const QPoint& pixel) const
{
    // For an image 4 pixels wide and 12 values, pixel (3, 2) has index 11 and is still covered;
    // (0, 3) has index 12 and ends the walk. The 64-bit product cannot overflow.
    return qint64(pixel.y()) * image.GetWidth() + pixel.x() >= m_count;
}

void CDynamicEAByMap::GetValues(int, const CThermo& image, int x, int y, double& emissivity,
                                double& background) const
{
    const qint64 index = qint64(y) * image.GetWidth() + x;
    if (index < 0 || index >= m_count)
        return;
    if (!m_emissivity.empty())
        emissivity = m_emissivity[std::size_t(index)];
    if (!m_background.empty())
        background = m_background[std::size_t(index)];
}

void CDynamicEAByMap::Save(IOStream& out) const
{
    if (!m_emissivity.empty())
        out.WriteBin(kEmissivityKey, m_emissivity.data(), m_emissivity.size() * sizeof(double), 0);
    if (!m_background.empty())
        out.WriteBin(kBackgroundKey, m_background.data(), m_background.size() * sizeof(double), 0);
}

bool CDynamicEAByMap::Load(IIStream& in, const CString& key)
{
    std::vector<double>* array = nullptr;
    if (key == kEmissivityKey)
        array = &m_emissivity;
    else if (key == kBackgroundKey)
        array = &m_background;
    else
        return false;
    in.Check(array->empty(), "a per-pixel map is stored twice");
    const QByteArray data = in.ReadBin();
    in.Check(!data.isEmpty() && data.size() % qsizetype(sizeof(double)) == 0,
             "a per-pixel map has no whole number of values");
    const qsizetype count = data.size() / qsizetype(sizeof(double));
    // Bounds the count before the resize and the narrowing to int below.
    in.Check(count <= qsizetype(CThermo::MaxPixels), "a per-pixel map is larger than any image");
    // Whichever key comes first sets the count: after 96 bytes of "emap", which are 12 values,
    // "bmap" must hold 12 as well.
    in.Check(m_count == 0 || count == m_count, "the two per-pixel maps differ in size");
    try {
        array->resize(std::size_t(count));
    } catch (const std::bad_alloc&) {
        throw CCustomException("There is not enough memory for a per-pixel map.");
    }
    std::memcpy(array->data(), data.constData(), std::size_t(data.size()));
    m_count = int(count);
    return true;
}

} // namespace tessaro
