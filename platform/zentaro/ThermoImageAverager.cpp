#include "platform/zentaro/ThermoImageAverager.h"

#include "platform/norvaly/VectorClones.h"

#include <algorithm>
#include <cstring>

namespace tessaro {

ThermoImageAverager::ThermoImageAverager(int frames)
{
    SetSize(frames);
}

void ThermoImageAverager::Clear()
{
    m_raw.clear();
    m_rawSum.clear();
    m_source.clear();
    m_sourceSum.clear();
    m_width = m_height = 0;
}

void ThermoImageAverager::SetSize(int frames)
{
    m_size = std::max(frames, 0);
    Clear();
}

// The buffer the new frame goes to: a new one (zeroed) while fewer than n frames are held, then
// the oldest frame's, whose values leave the sum as the new frame's enter it; its storage moves to
// the newest place, so the held frames form a ring of n buffers that is reused from frame to frame.
// Either way the caller subtracts the buffer's values from the sum and stores the new frame's.
template <class Value, class Sum>
static Value* NextSlot(std::deque<std::vector<Value>>& ring, std::vector<Sum>& sum, int size,
                       std::size_t count)
{
    if (sum.size() != count)
        sum.assign(count, Sum(0));
    if (int(ring.size()) < size) {
        ring.emplace_back(count);
        return ring.back().data();
    }
    std::vector<Value> oldest = std::move(ring.front());
    ring.pop_front();
    ring.push_back(std::move(oldest));
    return ring.back().data();
}

// The pixels go through the kernels in blocks: each block of the frame's values is copied to a
// small buffer first, so the kernels' pointers never alias (the frame's output may be the storage
// its values are read from) and the compiler steps them in vectors of each clone's width.
constexpr std::size_t BlockPixels = 512;

// One block of raw counts: the ring slot and the sum take the new counts, `out` the rounded mean
// (sum + n / 2) / n, through the reciprocal: adding 0.5 puts the exact quotient at least 0.5 / n
// away from the next integer, far more than the rounding error of the product (below 2^-36 for
// sums of 16-bit counts), so the truncation is exact. The sum is widened to double through its
// signed value plus 2^31, which every level converts exactly in vectors.
CALVETRO_VECTOR_BODY void AverageRawBlockBody(const std::uint16_t* __restrict in,
                                              std::uint16_t* __restrict slot, std::uint32_t* __restrict sum,
                                              std::uint16_t* __restrict out, std::size_t count, double bias,
                                              double reciprocal)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t value = in[i];
        const std::uint32_t total = sum[i] - slot[i] + value;
        slot[i] = value;
        sum[i] = total;
        const double wide = double(std::int32_t(total ^ 0x80000000u)) + 2147483648.0;
        out[i] = std::uint16_t(std::int32_t((wide + bias) * reciprocal));
    }
}
CALVETRO_VECTOR_CLONES(void, AverageRawBlock,
                       (const std::uint16_t* __restrict in, std::uint16_t* __restrict slot,
                        std::uint32_t* __restrict sum, std::uint16_t* __restrict out, std::size_t count,
                        double bias, double reciprocal),
                       (in, slot, sum, out, count, bias, reciprocal))

// One block of source temperatures: the same with the sums in doubles and the mean rounded to float.
CALVETRO_VECTOR_BODY void AverageSourceBlockBody(const float* __restrict in, float* __restrict slot,
                                                 double* __restrict sum, float* __restrict out,
                                                 std::size_t count, double reciprocal)
{
    for (std::size_t i = 0; i < count; ++i) {
        const float value = in[i];
        const double total = (sum[i] - double(slot[i])) + double(value);
        slot[i] = value;
        sum[i] = total;
        out[i] = float(total * reciprocal);
    }
}
CALVETRO_VECTOR_CLONES(void, AverageSourceBlock,
                       (const float* __restrict in, float* __restrict slot, double* __restrict sum,
                        float* __restrict out, std::size_t count, double reciprocal),
                       (in, slot, sum, out, count, reciprocal))

// The frame's raw counts become the mean of the held frames', in one pass over the pixels: the
// ring slot, the sum and the frame's counts are updated block by block. The frame gets its own
// storage for the mean without a copy of the counts it shares (`in` stays with its other holders,
// or is the same storage, each block read before it is written).
static void AverageRaw(CThermo& frame, std::size_t count, std::deque<std::vector<std::uint16_t>>& ring,
                       std::vector<std::uint32_t>& sums, int size)
{
    const std::uint16_t* in = static_cast<const CThermo&>(frame).RawData();
    std::uint16_t* slot = NextSlot(ring, sums, size, count);
    const auto n = std::uint32_t(ring.size());
    const double bias = double(n / 2) + 0.5;
    const double reciprocal = 1.0 / double(n);
    std::uint32_t* sum = sums.data();
    // Keeps shared counts readable through `in` though their other holders let them go meanwhile.
    std::shared_ptr<const void> previous;
    std::uint16_t* out = frame.OverwriteRawData(previous);
    std::uint16_t block[BlockPixels];
    for (std::size_t done = 0; done < count; done += BlockPixels) {
        const std::size_t pixels = std::min(BlockPixels, count - done);
        std::memcpy(block, in + done, pixels * sizeof(std::uint16_t));
        AverageRawBlock(block, slot + done, sum + done, out + done, pixels, bias, reciprocal);
    }
}

// The frame's source temperatures become the mean of the held frames', as AverageRaw does.
static void AverageSource(CThermo& frame, std::size_t count, std::deque<std::vector<float>>& ring,
                          std::vector<double>& sums, int size)
{
    const float* in = static_cast<const CThermo&>(frame).SourceTemperatures();
    float* slot = NextSlot(ring, sums, size, count);
    const double reciprocal = 1.0 / double(ring.size());
    double* sum = sums.data();
    std::shared_ptr<const void> previous;
    float* out = frame.OverwriteSourceTemperatures(previous);
    float block[BlockPixels];
    for (std::size_t done = 0; done < count; done += BlockPixels) {
        const std::size_t pixels = std::min(BlockPixels, count - done);
        std::memcpy(block, in + done, pixels * sizeof(float));
        AverageSourceBlock(block, slot + done, sum + done, out + done, pixels, reciprocal);
    }
}

void ThermoImageAverager::AverageImage(CThermo& frame)
{
    if (m_size <= 1)
        return;
    const bool rawKind = frame.HasRawData();
    if (!rawKind && !frame.HasSourceTemperatures())
        return;
    if (frame.GetWidth() != m_width || frame.GetHeight() != m_height || rawKind != m_rawKind) {
        Clear();
        m_width = frame.GetWidth();
        m_height = frame.GetHeight();
        m_rawKind = rawKind;
    }
    const auto count = std::size_t(frame.PixelCount());
    if (rawKind)
        AverageRaw(frame, count, m_raw, m_rawSum, m_size);
    else
        AverageSource(frame, count, m_source, m_sourceSum, m_size);
    // Arrays computed from the old data no longer match it.
    if (frame.HasWorkingArray() || frame.HasResultArray())
        frame.Recalculate();
}

} // namespace tessaro
