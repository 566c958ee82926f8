// The convolution filter: the 5 x 5 sum with repeated edges for frames and objects, the
// radiometric rule, the identity for a missing kernel or a zero divisor, and the stored form.
#include "filters/AnaFilterConvolution.h"
#include "filters/AnaFilterEditors.h"
#include "filters/FilterClassTable.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/VectorClones.h"

#include "PixelFilterSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace tessaro {
namespace {

using namespace test;

CRefcountPtr<AnaFilterConvolution> MakeConvolution(const convolution_kernel& kernel, const char* name = "")
{
    CRefcountPtr<AnaFilterConvolution> filter(new AnaFilterConvolution(AnaFilterConvolution::GetClassInfo()));
    filter->SetKernel(kernel, name);
    return filter;
}

convolution_kernel Kernel(std::initializer_list<int> weights, double divisor)
{
    convolution_kernel kernel;
    kernel.divisor = divisor;
    int i = 0;
    for (int weight : weights) {
        kernel.weights[i / 5][i % 5] = weight;
        ++i;
    }
    return kernel;
}

convolution_kernel Mean3x3(double divisor)
{
    return Kernel({0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, divisor);
}

convolution_kernel RandomKernel(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> weight(-9, 9);
    convolution_kernel kernel;
    for (auto& row : kernel.weights)
        for (auto& w : row)
            w = seed % 2 ? weight(random) : (weight(random) > 3 ? weight(random) : 0);
    kernel.divisor = 7.0;
    return kernel;
}

TEST(ConvolutionFilter, FrameRunIsTheKernelSumWithRepeatedEdgesOnRandomFrames)
{
    const struct
    {
        int width, height;
        convolution_kernel kernel;
    } cases[] = {{9, 7, Mean3x3(9)},
                 {1, 1, RandomKernel(1)},
                 {1, 6, RandomKernel(2)},
                 {6, 2, RandomKernel(3)},
                 {2, 5, RandomKernel(6)},
                 {3, 4, RandomKernel(7)},
                 {4, 3, RandomKernel(8)},
                 {5, 6, RandomKernel(9)},
                 {50, 40, RandomKernel(4)},
                 {50, 40, RandomKernel(5)},
                 {37, 70, convolution_kernel::Identity()}};
    unsigned seed = 40;
    for (const auto& c : cases) {
        const Frame frame = RandomFrame(c.width, c.height, seed++);
        const RunArrays run = RunFilter(*MakeConvolution(c.kernel), nullptr, frame);
        std::vector<PixelValue> expected(frame.values.size());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                expected[std::size_t(y * c.width + x)] = RefConvolve(frame, c.kernel, x, y);
        EXPECT_EQ(CountDifferences(run.result, expected), 0) << c.width << "x" << c.height;
        EXPECT_EQ(CountDifferences(run.working, expected), 0) << c.width << "x" << c.height;
    }
}

TEST(ConvolutionFilter, InfiniteValuesSpreadThroughZeroWeightsAsTheSumDefinesIt)
{
    Frame frame = RandomFrame(12, 10, 9);
    frame.at(5, 5) = std::numeric_limits<double>::infinity();
    const convolution_kernel kernel = Mean3x3(9);
    const RunArrays run = RunFilter(*MakeConvolution(kernel), nullptr, frame);
    EXPECT_TRUE(std::isnan(run.result[std::size_t(3 * 12 + 3)])); // weight 0 x inf
    std::vector<PixelValue> expected(frame.values.size());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            expected[std::size_t(y * 12 + x)] = RefConvolve(frame, kernel, x, y);
    EXPECT_EQ(CountDifferences(run.result, expected), 0);
}

// Tall frames run in blocks of rows: an infinity in one block makes only the rows reading it
// apply every weight, and all rows reach the working array.
TEST(ConvolutionFilter, TallFrameWithAnInfinityInOneBlockMatchesTheSum)
{
    Frame frame = RandomFrame(23, 110, 11);
    frame.at(6, 65) = std::numeric_limits<double>::infinity();
    const convolution_kernel kernel = Mean3x3(9);
    const RunArrays run = RunFilter(*MakeConvolution(kernel), nullptr, frame);
    std::vector<PixelValue> expected(frame.values.size());
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            expected[std::size_t(y * frame.width + x)] = RefConvolve(frame, kernel, x, y);
    EXPECT_EQ(CountDifferences(run.result, expected), 0);
    EXPECT_EQ(CountDifferences(run.working, expected), 0);
}

// Each output row decides from the rows it reads (edge rows taken again) whether the zero weights
// can be left out: an infinity on an edge row or two rows from a row must still make NaN there.
TEST(ConvolutionFilter, InfinitiesNearTheEdgesReachExactlyTheRowsThatReadThem)
{
    const convolution_kernel kernel = Mean3x3(9);
    for (const QPoint& place : {QPoint(0, 0), QPoint(22, 39), QPoint(4, 1), QPoint(9, 31), QPoint(11, 2)}) {
        Frame frame = RandomFrame(23, 40, 12);
        frame.at(place.x(), place.y()) = -std::numeric_limits<double>::infinity();
        const RunArrays run = RunFilter(*MakeConvolution(kernel), nullptr, frame);
        std::vector<PixelValue> expected(frame.values.size());
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                expected[std::size_t(y * frame.width + x)] = RefConvolve(frame, kernel, x, y);
        EXPECT_EQ(CountDifferences(run.result, expected), 0) << place.x() << "," << place.y();
        EXPECT_EQ(CountDifferences(run.working, expected), 0) << place.x() << "," << place.y();
    }
}

// A divisor that is a power of two is applied as a product with its reciprocal: the quotients,
// rounded once to pixel values, must keep every bit, also where they fall into the subnormal range
// of floats or the values are special.
TEST(ConvolutionFilter, PowerOfTwoDivisorsGiveTheQuotientsBitForBit)
{
    for (const double divisor : {1.0, 256.0, 0.5, -4.0, 0.125, 1024.0, 3.0})
        for (const double scale : {1.0, 1e-40}) {
            Frame frame = RandomFrame(21, 9, 31);
            for (PixelValue& value : frame.values)
                value = static_cast<PixelValue>(value * scale);
            frame.at(3, 4) = std::numeric_limits<PixelValue>::infinity();
            frame.at(17, 2) = -0.0f;
            const convolution_kernel kernel = Kernel(
                {1, 2, 0, -2, 1, 0, 3, 1, 3, 0, -1, 1, 5, 1, -1, 0, 3, 1, 3, 0, 1, -2, 0, 2, 1}, divisor);
            const RunArrays run = RunFilter(*MakeConvolution(kernel), nullptr, frame);
            SCOPED_TRACE(testing::Message() << "divisor " << divisor << " scale " << scale);
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) {
                    const PixelValue expected = static_cast<PixelValue>(RefConvolve(frame, kernel, x, y));
                    const PixelValue actual = run.result[std::size_t(y * frame.width + x)];
                    ASSERT_TRUE(SameValue(actual, expected)) << x << "," << y;
                    ASSERT_EQ(std::signbit(actual), std::signbit(expected)) << x << "," << y;
                }
        }
}

// A divisor of exactly 1 leaves the sums as they are: every clone the processor runs gives the
// bits of the scalar definition (the sum divided by 1), on rows with NaN (quiet with a payload and
// signalling), infinities, negative zeros and subnormals as well as on rows of plain values, whose
// zero weights are left out. Where the definition gives a NaN, the result must be a quiet NaN; which
// operand's payload a NaN sum carries is the compiler's choice (an addition's operands may be
// swapped), and no pixel value gives a payload meaning (the no-value marker is not a NaN).
TEST(ConvolutionFilter, DivisorOfOneGivesTheQuotientsBitForBitWithSpecialValues)
{
    const auto bits = [](PixelValue value) {
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    const auto fromBits = [](std::uint32_t word) {
        PixelValue value;
        std::memcpy(&value, &word, sizeof value);
        return value;
    };
    const PixelValue specials[] = {fromBits(0x7fc01234u),
                                   fromBits(0x7f800001u), // quiet and signalling NaN
                                   std::numeric_limits<PixelValue>::infinity(),
                                   -std::numeric_limits<PixelValue>::infinity(),
                                   -0.0f,
                                   std::numeric_limits<PixelValue>::denorm_min() * 5.0f};
    Frame frame = RandomFrame(77, 40, 91);
    // Specials in the upper half only: the lower rows read plain values.
    for (std::size_t i = 3, next = 0; i < frame.values.size() / 2; i += 11)
        frame.values[i] = specials[next++ % std::size(specials)];
    frame.at(30, 1) = -0.0f;
    frame.at(31, 1) = 0.0f;
    const convolution_kernel kernels[] = {
        Kernel({0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, -1, 5, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0}, 1.0),
        Mean3x3(1.0), RandomKernel(12)};
    for (convolution_kernel kernel : kernels) {
        kernel.divisor = 1.0;
        for (int level = 0; level <= int(HighestVectorLevel()); ++level) {
            const VectorLevelCap cap{VectorLevel(level)};
            const RunArrays run = RunFilter(*MakeConvolution(kernel), nullptr, frame);
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) {
                    const PixelValue expected = RefConvolve(frame, kernel, x, y);
                    const PixelValue result = run.result[std::size_t(y * frame.width + x)];
                    if (std::isnan(expected)) {
                        constexpr std::uint32_t quietBit = 0x00400000u;
                        ASSERT_TRUE(std::isnan(result) && (bits(result) & quietBit) != 0)
                            << "level " << level << " at " << x << "," << y;
                    } else {
                        ASSERT_EQ(bits(result), bits(expected))
                            << "level " << level << " at " << x << "," << y;
                    }
                }
        }
    }
}

// The float sums stay within the rounding bound of a float sum of 25 terms of the exact result
// (the sum of the exact products, divided exactly), and a smoothing kernel on temperatures of
// -40 to 160 stays within 0.001 K of it.
TEST(ConvolutionFilter, FloatSumsStayWithinTheirRoundingBoundOfTheExactResult)
{
    const struct
    {
        const char* name;
        const convolution_kernel& kernel;
        bool smoothing;
    } cases[] = {
        {"gaussian 5x5", ckGaussian5x5, true},    {"smooth 3x3", ckSmooth3x3, true},
        {"smooth 5x5", ckSmooth5x5, true},        {"sharpen", ckSharpen, false},
        {"laplacian 5x5", ckLaplacian5x5, false}, {"focus", ckFocusEnhance, false},
    };
    const Frame frame = RandomFrame(40, 30, 77);
    const double unit = std::ldexp(1.0, -24); // half a float's last place, relative
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunArrays run = RunFilter(*MakeConvolution(c.kernel), nullptr, frame);
        double worst = 0.0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                double exact = 0.0;
                double magnitude = 0.0;
                for (int r = 0; r < 5; ++r)
                    for (int k = 0; k < 5; ++k) {
                        const double term = double(c.kernel.weights[r][k]) *
                                            double(frame.at(std::clamp(x - 2 + k, 0, frame.width - 1),
                                                            std::clamp(y - 2 + r, 0, frame.height - 1)));
                        exact += term; // each product exact in double, the sum far closer than floats
                        magnitude += std::abs(term);
                    }
                exact /= c.kernel.divisor;
                const double bound = 27.0 * unit * magnitude / std::abs(c.kernel.divisor);
                const double error = std::abs(double(run.result[std::size_t(y * frame.width + x)]) - exact);
                ASSERT_LE(error, bound) << x << "," << y;
                worst = std::max(worst, error);
            }
        if (c.smoothing) {
            EXPECT_LE(worst, 0.001);
        }
    }
}

TEST(ConvolutionFilter, ObjectRunsComputeTheNeighbourhoodTheBorderReaches)
{
    const Frame frame = RandomFrame(30, 20, 61);
    const convolution_kernel kernel = RandomKernel(6);
    CRefcountPtr<AnaFilterConvolution> filter = MakeConvolution(kernel);
    const auto value = [&](int x, int y) { return RefConvolve(frame, kernel, x, y); };
    TestObject spot(AnaFilterObject::FamilySpot, QRect(0, 0, 1, 1));
    const RunArrays spotRun = RunFilter(*filter, &spot, frame, 2);
    const RunArrays spotExpected =
        ExpectedObjectRun(frame, RectPixels(QRect(0, 0, 3, 3), 30, 20), {{0, 0}}, value);
    EXPECT_EQ(CountDifferences(spotRun.working, spotExpected.working), 0);
    EXPECT_EQ(CountDifferences(spotRun.result, spotExpected.result), 0);

    TestObject line(AnaFilterObject::FamilyLine, QRect(0, 0, 1, 1));
    line.linePixels = {QPoint(10, 10), QPoint(11, 10), QPoint(12, 11), QPoint(29, 19)};
    const RunArrays lineRun = RunFilter(*filter, &line, frame, 3);
    const RunArrays lineExpected = ExpectedObjectRun(frame, SquaresAround(line.linePixels, 3, 30, 20),
                                                     InsideFrame(line.linePixels, 30, 20), value);
    EXPECT_EQ(CountDifferences(lineRun.working, lineExpected.working), 0);
    EXPECT_EQ(CountDifferences(lineRun.result, lineExpected.result), 0);

    const QRect rect(20, 12, 9, 7);
    TestObject area(AnaFilterObject::FamilyArea, rect);
    const RunArrays areaRun = RunFilter(*filter, &area, frame, 2);
    const RunArrays areaExpected = ExpectedObjectRun(frame, RectPixels(rect.adjusted(-2, -2, 2, 2), 30, 20),
                                                     RectPixels(rect, 30, 20), value);
    EXPECT_EQ(CountDifferences(areaRun.working, areaExpected.working), 0);
    EXPECT_EQ(CountDifferences(areaRun.result, areaExpected.result), 0);
}

TEST(ConvolutionFilter, RadiometricWhenTheKernelKeepsTheLevelWithinATenth)
{
    const struct
    {
        convolution_kernel kernel;
        bool nonRadiometric;
    } cases[] = {
        {convolution_kernel::Identity(), false},
        {Mean3x3(9), false},
        {Mean3x3(1), true},
        {Kernel({0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, -1, 8, -1, 0, 0, -1, -1, -1, 0}, 1), true}, // sum 0
        {Kernel({19}, 20), false},                                                               // 0.95
        {Kernel({4}, 5), true},                                                                  // 0.8
        {Kernel({1}, 0), false}, // a zero divisor applies the identity
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeConvolution(c.kernel)->IsNonRadiometric(), c.nonRadiometric);
}

TEST(ConvolutionFilter, MissingKernelAndZeroDivisorLeaveTheValuesUnchanged)
{
    const Frame frame = RandomFrame(11, 9, 70);
    CRefcountPtr<AnaFilter> fresh = AnaFilterConvolution::GetClassInfo().Create(nullptr, nullptr, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(CountDifferences(RunFilter(*fresh, nullptr, frame).result, frame.values), 0);
    EXPECT_EQ(fresh->GetName(), "Convolution - ");

    CRefcountPtr<AnaFilter> loaded = LoadStoredFilter("filter_convolution", [](IOStream& out) {
        out.WriteStr("name", "Zero");
        out.WriteBin("kernel", Kernel({1, 2, 3}, 0.0).ToBytes(), 0);
    });
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "Convolution - Zero");
    EXPECT_EQ(CountDifferences(RunFilter(*loaded, nullptr, frame).result, frame.values), 0);
    TestObject spot(AnaFilterObject::FamilySpot, QRect(3, 3, 1, 1));
    EXPECT_EQ(CountDifferences(RunFilter(*loaded, &spot, frame, 2).working, frame.values), 0);
}

TEST(ConvolutionFilter, StoredKernelRoundTripsAndAWrongLengthIsRefused)
{
    const convolution_kernel kernel = RandomKernel(8);
    CRefcountPtr<AnaFilter> copy = SaveAndLoad(*MakeConvolution(kernel, "Mine"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dynamic_cast<AnaFilterConvolution&>(*copy).GetKernel(), kernel);
    EXPECT_EQ(dynamic_cast<AnaFilterConvolution&>(*copy).GetKernelName(), "Mine");

    const QByteArray bytes = kernel.ToBytes();
    ASSERT_EQ(bytes.size(), 112);
    double divisor = 0;
    std::memcpy(&divisor, bytes.constData(), 8);
    EXPECT_EQ(divisor, 7.0);
    EXPECT_THROW(LoadStoredFilter("filter_convolution",
                                  [&](IOStream& out) { out.WriteBin("kernel", bytes.left(100), 0); }),
                 CFormatException);
}

TEST(ConvolutionFilter, OneByOneFrameScalesByTheWeightSum)
{
    const Frame frame{1, 1, {3.0}};
    const convolution_kernel kernel = RandomKernel(9);
    const RunArrays run = RunFilter(*MakeConvolution(kernel), nullptr, frame);
    // The sum in kernel order and the product with the weight sum round to the same float.
    EXPECT_FLOAT_EQ(run.result[0], PixelValue(3.0 * kernel.WeightSum() / kernel.divisor));
}

// The kernel dialog lives above the filters and is not linked here: the filter reaches whatever
// editor is entered for its class.
TEST(ConvolutionFilter, WithoutTheKernelDialogEditAndDialogCreationChangeNothing)
{
    const std::vector<CString> editors = GetAnaFilterEditorClasses();
    ASSERT_EQ(std::count(editors.begin(), editors.end(), CString("AnaFilterConvolution")), 0);
    QWidget parent;
    CRefcountPtr<AnaFilterConvolution> filter = MakeConvolution(Mean3x3(9), "Mean");
    EXPECT_FALSE(filter->Edit(nullptr, &parent, nullptr, nullptr));
    EXPECT_EQ(filter->GetKernel(), Mean3x3(9));
    EXPECT_EQ(AnaFilterConvolution::GetClassInfo().CreateFromCommand(&parent, nullptr, nullptr,
                                                                     FilterCommand::Convolution),
              nullptr);

    ASSERT_TRUE(AddAnaFilterEditor("AnaFilterConvolution", [](std::any& value, const AnaFilterEditContext&) {
        auto& choice = std::any_cast<ConvolutionKernelChoice&>(value);
        choice.kernel = choice.start.value_or(convolution_kernel::Identity());
        choice.kernel.weights[0][0] = 2;
        choice.name = "Edited";
        return true;
    }));
    EXPECT_TRUE(filter->Edit(nullptr, &parent, nullptr, nullptr));
    EXPECT_EQ(filter->GetKernel().weights[0][0], 2);
    EXPECT_EQ(filter->GetName(), "Convolution - Edited");
    CRefcountPtr<AnaFilter> made = AnaFilterConvolution::GetClassInfo().CreateFromCommand(
        &parent, nullptr, nullptr, FilterCommand::Convolution);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dynamic_cast<AnaFilterConvolution&>(*made).GetKernelName(), "Edited");
}

} // namespace
} // namespace tessaro
