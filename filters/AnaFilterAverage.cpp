/*
 * Replaces pixel values by the mean of a 3 x 3 or 5 x 5 window and connects that filter to its
 * factories, editor and stored form. AverageRect chooses how a rectangle is computed: small ones
 * pixel by pixel, large ones through row sums that are added across rows in parallel blocks. The
 * filter class keeps one normalised rate and passes it to these functions for a frame, area, spot
 * or line. Means need unfiltered neighbours, so frames and areas are averaged into a second array
 * and copied back only after the whole pass.
 */
#include "filters/AnaFilterAverage.h"

#include "app/SharedHelpers.h"
#include "filters/AnaFilterEditors.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterObjectRuns.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/VectorClones.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

// Written by SaveParameters and matched by LoadParameter, so a new spelling would leave rates
// stored under the old one unread.
constexpr const char* kRateKey = "rate";
// Output rows per task of the separable path; each task computes the row sums of its rows and
// of the h rows above and below it.
constexpr int kBlockRows = 32;

// The command only sets the starting rate. Any id other than the two listed, 0 included, gives
// rate 1, with which the filter changes no value.
CRefcountPtr<AnaFilter> CreateAverage(const AnaFilter::ClassInfo& info, QWidget*, const QRect*,
                                      FilterOutsideAccess*, int commandId)
{
    switch (commandId) {
    case FilterCommand::AverageRate3:
        return new AnaFilterAverage(info, 3);
    case FilterCommand::AverageRate5:
        return new AnaFilterAverage(info, 5);
    default:
        return new AnaFilterAverage(info, 1);
    }
}

CRefcountPtr<AnaFilter> CreateAverageConst(const AnaFilter::ClassInfo& info, QWidget* parent,
                                           const QRect* placement, FilterOutsideAccess* access, int commandId)
{
    // The commands make ordinary averaging filters bound to this descriptor.
    if (commandId != 0)
        return CreateAverage(info, parent, placement, access, commandId);
    // Only command 0 arrives here; every other command yields an AnaFilterAverage object, not this
    // derived class.
    return new CFilterAverageConst(info);
}

const FilterFactoryRegistrar kAverageFactory(FilterClassAverage, {CreateAverage, nullptr});
const FilterFactoryRegistrar kAverageConstFactory(FilterClassAverageConst, {CreateAverageConst, nullptr});

// The values of a line widened to double once, for the window sums that take each value 2h + 1
// times.
CALVETRO_VECTOR_BODY void ToDoublesBody(const PixelValue* __restrict in, double* __restrict out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = double(in[i]);
}
// The macro takes the parameter list and then the argument names, so a changed parameter of the
// body has to be changed in both.
CALVETRO_VECTOR_CLONES(void, ToDoubles, (const PixelValue* __restrict in, double* __restrict out, int count),
                       (in, out, count))

// out[i] = in[i] + ... + in[i + 2h] for the interior of a line (h = 1 or 2), summed in double.
CALVETRO_VECTOR_BODY void SumShifted3Body(const double* __restrict in, double* __restrict out, int count)
{
    // Reads up to in[count + 1], two values more than it writes, so the input must be 2h longer
    // than the output.
    for (int i = 0; i < count; ++i)
        out[i] = in[i] + in[i + 1] + in[i + 2];
}
CALVETRO_VECTOR_CLONES(void, SumShifted3, (const double* __restrict in, double* __restrict out, int count),
                       (in, out, count))

CALVETRO_VECTOR_BODY void SumShifted5Body(const double* __restrict in, double* __restrict out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = in[i] + in[i + 1] + in[i + 2] + in[i + 3] + in[i + 4];
}
CALVETRO_VECTOR_CLONES(void, SumShifted5, (const double* __restrict in, double* __restrict out, int count),
                       (in, out, count))

// out[i] = factor * (rows[0][i] + ... + rows[2h][i]), rounded to a pixel value once.
CALVETRO_VECTOR_BODY void MeanOfRows3Body(const double* __restrict a, const double* __restrict b,
                                          const double* __restrict c, double factor,
                                          PixelValue* __restrict out, int count)
{
    // The input rows come from separate ring slots and out lies in the destination frame, which
    // keeps the __restrict promise.
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<PixelValue>(factor * (a[i] + b[i] + c[i]));
}
CALVETRO_VECTOR_CLONES(void, MeanOfRows3,
                       (const double* __restrict a, const double* __restrict b, const double* __restrict c,
                        double factor, PixelValue* __restrict out, int count),
                       (a, b, c, factor, out, count))

CALVETRO_VECTOR_BODY void MeanOfRows5Body(const double* __restrict a, const double* __restrict b,
                                          const double* __restrict c, const double* __restrict d,
                                          const double* __restrict e, double factor,
                                          PixelValue* __restrict out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<PixelValue>(factor * (a[i] + b[i] + c[i] + d[i] + e[i]));
}
CALVETRO_VECTOR_CLONES(void, MeanOfRows5,
                       (const double* __restrict a, const double* __restrict b, const double* __restrict c,
                        const double* __restrict d, const double* __restrict e, double factor,
                        PixelValue* __restrict out, int count),
                       (a, b, c, d, e, factor, out, count))

// Window sums of one row for the columns [from, to) of a row of `length` values (see AverageRect
// for the edge rules); out[i] belongs to column from + i.
void RowWindowSums(const PixelValue* row, int length, int h, int from, int to, double* out)
{
    const int rate = 2 * h + 1;
    double before = 0.0;
    // A range starting beyond column h has no window reaching below column 0 and leaves this value
    // unused. With h = 2 and from = 0, last is 1 and the mean covers row[0] and row[1]; with from
    // = 1 it covers the first three values, so the result depends on where the range starts.
    if (from <= h) {
        const int last = std::min(from - 1 + h, length - 1);
        double sum = 0.0;
        for (int q = 0; q <= last; ++q)
            sum += row[q];
        before = sum / double(last + 1);
    }
    const auto edgeSum = [&](int p) {
        // The end rule is tested first and wins where both could apply. The loop after it
        // therefore never reads past length - 1.
        if (p > length - 1 - h) {
            const int low = std::max(0, p - h);
            double sum = 0.0;
            for (int q = low; q < length; ++q)
                sum += row[q];
            // Scaling the mean back to rate values lets the fixed divisor hold at the edge too.
            // With length 10, h = 2 and p = 9, columns 7 to 9 are summed, divided by 3 and
            // multiplied by 5.
            return double(rate) * (sum / double(length - low));
        }
        double sum = 0.0;
        // For a line starting 1, 4 with rate 3 and from = 0, column 0 gets 1 + 1 + 4 = 6, a mean
        // of 2 along the line; leaving out the missing position, as AverageAtPixel does, would
        // give 2.5.
        for (int q = p - h; q <= p + h; ++q)
            sum += q < 0 ? before : row[q];
        return sum;
    };
    // Splits the range into start edge, interior and end edge: a full row of 640 with h = 2 has
    // the interior [2, 638). The second clamp builds on the first, so a short row or narrow range
    // just gets an empty interior and no column is computed twice.
    const int interiorBegin = std::clamp(h, from, to);
    const int interiorEnd = std::clamp(length - h, interiorBegin, to);
    for (int p = from; p < interiorBegin; ++p)
        out[p - from] = edgeSum(p);
    if (interiorEnd > interiorBegin) {
        const int count = interiorEnd - interiorBegin;
        thread_local std::vector<double> widened;
        // The buffer belongs to the thread and is reused from call to call. The interior needs h
        // values before its first column and h after its last, which the bounds above keep inside
        // the row.
        widened.resize(std::size_t(count) + 2 * std::size_t(h));
        ToDoubles(row + interiorBegin - h, widened.data(), count + 2 * h);
        // Any h other than 1 is taken as 2. That holds because AverageRect normalises the rate and
        // returns early for rate 1.
        if (h == 1)
            SumShifted3(widened.data(), out + (interiorBegin - from), count);
        else
            SumShifted5(widened.data(), out + (interiorBegin - from), count);
    }
    for (int p = interiorEnd; p < to; ++p)
        out[p - from] = edgeSum(p);
}

// The separable path of AverageRect over the clipped rectangle [left, right) x [top, bottom).
void AverageSeparable(int rate, int left, int top, int right, int bottom, const PixelValue* source,
                      PixelValue* destination, int width, int height)
{
    const int h = rate / 2;
    const int span = right - left;
    // Each row sum covers rate columns and rate of them are added, so the divisor is 9 or 25.
    const double factor = 1.0 / double(rate * rate);
    const auto rowSums = [&](int q, double* out) {
        RowWindowSums(source + std::size_t(q) * std::size_t(width), width, h, left, right, out);
    };

    // The value that counts for column positions above row 0, per column (only when the
    // rectangle starts within h rows of the top).
    std::vector<double> above;
    // The start rule of RowWindowSums applied down the columns, on finished row sums: with top =
    // 0, h = 1 takes row 0 alone and h = 2 averages rows 0 and 1. It is done before the parallel
    // loop, whose tasks only read it.
    if (top <= h) {
        const int last = std::min(top - 1 + h, height - 1);
        above.assign(std::size_t(span), 0.0);
        std::vector<double> sums(static_cast<std::size_t>(span));
        for (int q = 0; q <= last; ++q) {
            rowSums(q, sums.data());
            for (int i = 0; i < span; ++i)
                above[std::size_t(i)] += sums[std::size_t(i)];
        }
        for (double& value : above)
            value /= double(last + 1);
    }

    // Rounds up, so a shorter last block takes the rest: 100 rows make blocks of 32, 32, 32 and 4.
    const int blockCount = (bottom - top + kBlockRows - 1) / kBlockRows;
    tbb::parallel_for(tbb::blocked_range<int>(0, blockCount, 1), [&](const tbb::blocked_range<int>& blocks) {
        // Ring of the row sums of the last `rate` rows: row q sits in slot q % rate.
        thread_local std::vector<double> scratch;
        // Old contents are not cleared; a task reads only slots it has filled itself. Do not start
        // a nested parallel loop in this body: the waiting thread could pick up another block and
        // overwrite the ring midway.
        scratch.resize(std::size_t(rate) * std::size_t(span));
        const auto slot = [&](int q) { return scratch.data() + std::size_t(q % rate) * std::size_t(span); };
        // The next row whose sums the ring takes. The blocks of one task follow each other: a block
        // goes on with the rows the one before it left in the ring (the last `rate` rows before
        // `next`, among them every row from its first row - h on) instead of summing them again.
        int next = std::max(0, top + blocks.begin() * kBlockRows - h);
        for (int block = blocks.begin(); block != blocks.end(); ++block) {
            const int first = top + block * kBlockRows;
            const int last = std::min(bottom, first + kBlockRows);
            for (int p = first; p < last; ++p) {
                const int needed = std::min(height - 1, p + h);
                // Taking in row p + h overwrites row p - h - 1, which no later output row needs.
                // For rate 3 and p = 10, row 11 goes into slot 2 over row 8, and rows 9 to 11 are
                // held.
                for (; next <= needed; ++next)
                    rowSums(next, slot(next));
                PixelValue* out = destination + std::size_t(p) * std::size_t(width) + std::size_t(left);
                if (p - h >= 0 && p <= height - 1 - h) {
                    if (h == 1)
                        MeanOfRows3(slot(p - 1), slot(p), slot(p + 1), factor, out, span);
                    else
                        MeanOfRows5(slot(p - 2), slot(p - 1), slot(p), slot(p + 1), slot(p + 2), factor, out,
                                    span);
                } else if (p > height - 1 - h) {
                    // Fewer than rate rows are left, and the ring still holds them because reading
                    // stopped at height - 1. With height 480, h = 1 and p = 479, the sums of rows
                    // 478 and 479 are averaged and multiplied by 3.
                    const int low = std::max(0, p - h);
                    for (int i = 0; i < span; ++i) {
                        double sum = 0.0;
                        for (int q = low; q < height; ++q)
                            sum += slot(q)[i];
                        out[i] =
                            static_cast<PixelValue>(factor * (double(rate) * (sum / double(height - low))));
                    }
                } else {
                    for (int i = 0; i < span; ++i) {
                        double sum = 0.0;
                        // Only rows with p < h get here, and p + h is still inside the frame. The
                        // test for q < 0 must come before slot(q), since a negative q would give a
                        // negative offset.
                        for (int q = p - h; q <= p + h; ++q)
                            sum += q < 0 ? above[std::size_t(i)] : slot(q)[i];
                        out[i] = static_cast<PixelValue>(factor * sum);
                    }
                }
            }
        }
    });
}

} // namespace

// With the range limited first, 2 and 4 are the only even values left, so adding 1 cannot exceed
// 5.
int NormalizeAverageRate(int rate)
{
    if (rate < 1)
        return 1;
    if (rate > 5)
        return 5;
    return rate % 2 == 0 ? rate + 1 : rate;
}

double AverageAtPixel(int rate, int x, int y, const PixelValue* source, int width, int height)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0.0; // callers pass frame pixels only
    const int h = rate / 2;
    const int left = std::max(0, x - h);
    const int right = std::min(width - 1, x + h);
    const int top = std::max(0, y - h);
    const int bottom = std::min(height - 1, y + h);
    double sum = 0.0;
    for (int row = top; row <= bottom; ++row) {
        const PixelValue* line = source + std::size_t(row) * std::size_t(width);
        for (int column = left; column <= right; ++column)
            sum += line[column];
    }
    // The divisor counts only positions inside the frame. In a large frame, rate 5 divides by 9 at
    // a corner pixel, by 15 at other edge pixels and by 25 in the interior.
    return sum / double((right - left + 1) * (bottom - top + 1));
}

void AverageRect(int rate, const QRect& rect, const PixelValue* source, PixelValue* destination, int width,
                 int height)
{
    rate = NormalizeAverageRate(rate);
    const QRect clipped = rect.normalized().intersected(QRect(0, 0, width, height));
    // Returning here leaves the destination as it was, so a caller must not take its contents for
    // a result in these cases.
    if (rate <= 1 || clipped.isEmpty())
        return;
    const int left = clipped.left();
    const int top = clipped.top();
    // QRect::right() and bottom() name the last column and row inside, hence the + 1 for half-open
    // bounds.
    const int right = clipped.right() + 1;
    const int bottom = clipped.bottom() + 1;
    // A 32 x 32 rectangle reaches the limit and a 31 x 32 one does not. The two paths have
    // different edge rules, so moving the limit changes values near the frame's edges, not just
    // speed.
    if ((right - left) + (bottom - top) >= 64 && width + height > 64) {
        AverageSeparable(rate, left, top, right, bottom, source, destination, width, height);
        return;
    }
    ParallelForRows(top, bottom, [&](int y) {
        PixelValue* out = destination + std::size_t(y) * std::size_t(width);
        for (int x = left; x < right; ++x)
            out[x] = static_cast<PixelValue>(AverageAtPixel(rate, x, y, source, width, height));
    });
}

const AnaFilter::ClassInfo& AnaFilterAverage::GetClassInfo()
{
    return GetFilterClassInfo(FilterClassAverage);
}

const AnaFilter::ClassInfo& CFilterAverageConst::GetClassInfo()
{
    return GetFilterClassInfo(FilterClassAverageConst);
}

// The constructor, SetRate and LoadParameter all normalise, so m_rate is always 1, 3 or 5 and
// GetBorder gives 0, 1 or 2.
AnaFilterAverage::AnaFilterAverage(const ClassInfo& classInfo, int rate)
    : AnaFilter(classInfo), m_rate(NormalizeAverageRate(rate))
{}

void AnaFilterAverage::SetRate(int rate)
{
    m_rate = NormalizeAverageRate(rate);
    // Sent even when the normalised rate equals the old one.
    NotifyChanged();
}

void AnaFilterAverage::GetName(CString& name) const
{
    name = TranslateText("S0157", "Averaging") + FormatString(" : %dx%d", m_rate, m_rate);
}

bool AnaFilterAverage::Edit(AnaFilterObject*, QWidget* parent, const QRect*, FilterOutsideAccess*)
{
    // The choice: 0 for 3 x 3, 1 for 5 x 5, -1 for none.
    int selection = m_rate == 3 ? 0 : m_rate == 5 ? 1 : -1;
    // A false return keeps the rate and sends no notification. Rate 1 has no entry of its own and
    // starts as -1; if the choice is still -1 afterwards, the method returns true without calling
    // SetRate.
    if (!EditAnaFilterValue("AnaFilterAverage", selection, AnaFilterEditContext{parent}))
        return false;
    switch (selection) {
    case 0:
        SetRate(3);
        break;
    case 1:
        SetRate(5);
        break;
    default:
        break; // nothing selected: the rate stays
    }
    return true;
}

void AnaFilterAverage::SaveParameters(IOStream& out) const
{
    out.WriteInt(kRateKey, m_rate);
}

bool AnaFilterAverage::LoadParameter(IIStream& in, const CString& key)
{
    // A foreign key is answered with false before any value is read. For the own key a stored 4 or
    // 9 becomes 5, and unlike SetRate no notification is sent.
    if (key != kRateKey)
        return false;
    m_rate = NormalizeAverageRate(in.ReadInt());
    return true;
}

AnaFilter::ImageStep AnaFilterAverage::ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack,
                                                      int width, int height, FilterApplyContext&)
{
    // One copy of the rate serves the whole pass, so the check and the averaging use the same
    // window size.
    const int rate = m_rate;
    if (rate <= 1 || width <= 0 || height <= 0)
        return ImageStep::Unchanged;
    AverageRect(rate, QRect(0, 0, width, height), working, output, width, height);
    if (!writeBack)
        return ImageStep::OutputOnly;
    // Copying back has to wait until the averaging is done, because the windows read their
    // neighbours from working.
    CopyFrame(output, working, width, height);
    return ImageStep::Both;
}

void AnaFilterAverage::ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                   int width, int height, FilterApplyContext& context)
{
    // Spots use AverageAtPixel whatever their size, so at the frame's edges they follow the plain
    // window mean, never the separable path's rules.
    const int rate = m_rate;
    RunSpotNeighbourhood(object, working, result, width, height, context,
                         [&](int x, int y) { return AverageAtPixel(rate, x, y, working, width, height); });
}

void AnaFilterAverage::ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                   int width, int height, FilterApplyContext& context)
{
    const int rate = m_rate;
    const QRect rect = ClippedObjectRect(object, context.GetBorder(), width, height);
    // With rate 1 AverageRect writes nothing, and the copy below would then bring old buffer
    // contents into working.
    if (rate > 1 && !rect.isEmpty()) {
        PixelValue* buffer = context.GetWorkBuffer(std::size_t(width) * std::size_t(height));
        AverageRect(rate, rect, working, buffer, width, height);
        // A separate loop after the averaging: a row copied back earlier would feed averaged
        // values into its neighbours' windows. The buffer is laid out like the frame, so one
        // offset serves both arrays, and pixels outside the rectangle stay as they are.
        ParallelForRows(rect.top(), rect.bottom() + 1, [&](int y) {
            const std::size_t offset = std::size_t(y) * std::size_t(width) + std::size_t(rect.left());
            std::copy_n(buffer + offset, rect.width(), working + offset);
        });
    }
    // Runs even when nothing was averaged, so result does not depend on the rate being above 1.
    object.CopyPixels(working, result, width, height);
}

void AnaFilterAverage::ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                   int width, int height, FilterApplyContext& context)
{
    // As with spots, a long line never switches to the separable path.
    const int rate = m_rate;
    RunLineNeighbourhood(object, working, result, width, height, context,
                         [&](int x, int y) { return AverageAtPixel(rate, x, y, working, width, height); });
}

} // namespace tessaro
