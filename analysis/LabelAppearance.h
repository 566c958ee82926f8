#pragma once
// LabelAppearance: how a label object looks (visibility, connecting arrow, size and its three
// colours), and the program's default appearance for new labels, kept in the settings section
// "CONFIG\Labels". User-interface thread only.
#include <QRgb>

namespace tessaro {

struct LabelAppearance
{
    bool showLabel = true;
    bool showArrow = true;
    double scale = 1.0;           // 1.0 = 100 %
    QRgb arrowColor = 0xFF000000; // ARGB
    QRgb fillColor = 0xFFFFFFFF;  // ARGB; alpha is the background's opacity
    QRgb textColor = 0xFF000000;  // ARGB

    // The scale in percent, rounded half away from zero.
    int GetScalePercent() const;
    void SetScalePercent(int percent) { scale = percent / 100.0; }
};

// Equal when the arrow flag, the three colours and the rounded scale percentages are equal, and,
// when asked, the show-label flag too.
bool IsEqual(const LabelAppearance& a, const LabelAppearance& b, bool withShowLabel);

// The default appearance of new labels, read from "CONFIG\Labels" on first use ("ShowLabel",
// "ShowArrow", "ArrowColor", "FillColor", "TextColor", "Scale" in percent, 20 to 500).
LabelAppearance& GetLabelDefaults();
// Makes the appearance the default and writes it to "CONFIG\Labels"; false when it cannot be saved.
bool SaveLabelDefaults(const LabelAppearance& appearance);

} // namespace tessaro
