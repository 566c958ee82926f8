#pragma once
// DpiSource: the resolution a drawing is made for. Pen widths, handle sizes and fonts given for
// 96 dots per inch scale by dpi / 96 (integer division where the callers say so).
// A plain value type; any thread.
namespace tessaro {

struct DpiSource
{
    static constexpr int StandardDpi = 96;

    int dpi = StandardDpi;

    // `pixels` given for 96 dpi, at this resolution (truncated).
    int Scale(int pixels) const { return pixels * dpi / StandardDpi; }
    double GetRatio() const { return double(dpi) / StandardDpi; }
    friend bool operator==(const DpiSource&, const DpiSource&) = default;
};

} // namespace tessaro
