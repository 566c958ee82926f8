#include "analysis/tools/AnaToolZoom.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

struct PreviewCase
{
    const char* name;
    QSize client;
    int current;
    int target;
    QPoint point;
    QSize total;
    QRect expected;
};

class ZoomPreviewRectTest : public ::testing::TestWithParam<PreviewCase>
{};

TEST_P(ZoomPreviewRectTest, IsTheWindowAtTheTargetZoomCentredOnThePointAndKeptInsideThePicture)
{
    const PreviewCase& c = GetParam();
    EXPECT_EQ(ComputeZoomPreviewRect(c.client, c.current, c.target, c.point, c.total), c.expected);
}

// A 400 x 300 window over a 1000 x 800 picture zoomed from 100 % to 200 % shows 200 x 150 of it.
const PreviewCase kPreviewCases[] = {
    {"Centred", {400, 300}, 100, 200, {500, 400}, {1000, 800}, QRect(400, 325, 200, 150)},
    {"PushedLeftAndUpAtTheFarCorner",
     {400, 300},
     100,
     200,
     {990, 790},
     {1000, 800},
     QRect(800, 650, 200, 150)},
    {"PushedRightAndDownAtTheOrigin", {400, 300}, 100, 200, {5, 5}, {1000, 800}, QRect(0, 0, 200, 150)},
    {"PushedInOneDirectionOnly", {400, 300}, 100, 200, {500, 2}, {1000, 800}, QRect(400, 0, 200, 150)},
    // Odd sizes: the scaled size is truncated and the centre offset is half of it, truncated.
    {"TruncatedScale", {401, 301}, 150, 200, {500, 400}, {1000, 800}, QRect(350, 288, 300, 225)},
    {"ExactlyThePictureSize", {400, 300}, 100, 100, {10, 10}, {400, 300}, QRect(0, 0, 400, 300)},
    // The window is larger than the zoomed picture: no part of it fills the window.
    {"WiderThanThePicture", {800, 300}, 100, 150, {100, 100}, {500, 800}, QRect(0, 0, 0, 0)},
    {"TallerThanThePicture", {400, 600}, 100, 150, {100, 100}, {1000, 300}, QRect(0, 0, 0, 0)},
    {"NoTarget", {400, 300}, 100, 0, {100, 100}, {1000, 800}, QRect(0, 0, 0, 0)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ZoomPreviewRectTest, ::testing::ValuesIn(kPreviewCases),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

} // namespace
} // namespace tessaro
