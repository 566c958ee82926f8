// User kernel files are read through the outside-file reader: what is not a small regular file is
// refused and leaves the kernel as it was.
#include "filters/ConvolutionKernelFiles.h"
#include "tests/common/UnfitFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

class ConvolutionKernelFilesUnfitTest : public ::testing::TestWithParam<Unfit>
{};

INSTANTIATE_TEST_SUITE_P(Kinds, ConvolutionKernelFilesUnfitTest, ::testing::ValuesIn(kUnfitKinds),
                         [](const auto& info) { return UnfitName(info.param); });

TEST_P(ConvolutionKernelFilesUnfitTest, AKernelNameThatIsNoSmallFileIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sharpen.cvk"));
    ASSERT_TRUE(MakeUnfit(GetParam(), path, 4096));
    convolution_kernel kernel;
    kernel.divisor = 7;
    EXPECT_FALSE(ReadKernelFile(path, kernel));
    EXPECT_EQ(kernel.divisor, 7);
}

} // namespace
} // namespace tessaro::test
