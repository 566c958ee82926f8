#pragma once
// CDialogClipImage: asks how a thermal image goes to the clipboard or into an exported picture:
// its placement, whether the temperature scale is drawn and (when the mode asks) the format. The
// answers are remembered in the profile section "Clipboard" ("Placement", "IncludeScale",
// "ClipFormat"; "ShowClipImageDialog": 0 skips a skippable dialog unless Shift is held).
//
// The mode is a bit set: ModeFormat shows the format group, ModeSkippable shows the "only with
// Shift" box and lets a switched-off dialog be skipped. Without a bit its part is hidden, so the
// dialog shrinks to what it asks. After DoModal the caller reads format, placement and scale.
// User-interface thread only.
#include "platform/ostrel/CDialogClipCommon.h"

#include <QDialog>

#include <array>
#include <utility>

class QCheckBox;
class QRadioButton;

namespace tessaro {

class CDialogClipImage : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ModeFormat = 1;
    static constexpr int ModeSkippable = 2;

    // Placement codes: as laid out on the screen, the whole image in the standard size, in its
    // original size, enlarged standard size.
    static constexpr int PlacementScreen = 0;
    static constexpr int PlacementStandard = 1;
    static constexpr int PlacementOriginal = 2;
    static constexpr int PlacementEnlarged = 3;

    explicit CDialogClipImage(int mode, QWidget* parent = nullptr);

    // Reads the stored values. A skippable dialog that is switched off answers QDialog::Accepted
    // at once while Shift is not held. Otherwise the dialog runs: OK stores format, placement and
    // scale; either answer stores the state of the "only with Shift" box.
    int DoModal();

    int GetFormat() const { return m_format; }
    int GetPlacement() const { return m_placement; }
    bool GetIncludeScale() const { return m_includeScale; }
    bool GetShowDialog() const { return m_showDialog; }

    // A stored placement: a code outside 0 .. 3 is the original size.
    static int ToPlacement(int stored);

private:
    void LoadControls();
    void TakeControls();

    const int m_mode;
    int m_format = CDialogClipCommon::FormatBitmap;
    int m_placement = PlacementOriginal;
    bool m_includeScale = true;
    bool m_showDialog = true;

    // The placement buttons "235" .. "238" and the code each one stands for.
    std::array<std::pair<QRadioButton*, int>, 4> m_placements{};
    QCheckBox* m_scale = nullptr;
    CDialogClipCommon::FormatGroup m_formatGroup;
    QCheckBox* m_onlyWithShift = nullptr;
};

} // namespace tessaro
