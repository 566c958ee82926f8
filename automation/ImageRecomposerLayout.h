#pragma once
// ImageRecomposerLayout: how the image composition arranges the cameras of a multi-camera frame:
// whether it composes at all, how many panels go in a row (0: the image library chooses) and the
// panels in display order. A panel shows one camera (its source index), takes a new image only
// while its update condition is true (empty: always) and may blank every other panel when it
// updates (clear others).
//
// Stored as one object in the project (section "ImageRecomposer", value "Layout"): the keys
// "enabled", "images_in_row", then one "panel" record per panel with "name", "source_index",
// "update_condition", "clear_others". Reading takes the keys in any order, skips unknown ones and
// appends every panel read (missing panel keys keep their defaults). The record is outside input:
// more than MaxPanels panels, "images_in_row" above MaxImagesInRow, a "source_index" outside
// 0..MaxSourceIndex and over-long texts are format errors. A source index that names no camera of
// a frame gives a blank panel.
#include "platform/dravune/IPersistent.h"
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

struct ImageRecomposerPanel
{
    CString name;
    int sourceIndex = 0;
    CString updateCondition; // empty: always update
    bool clearOthers = false;

    friend bool operator==(const ImageRecomposerPanel&, const ImageRecomposerPanel&) = default;
};

class ImageRecomposerLayout final : public IPersistent
{
public:
    static constexpr const char* PersistId = "ImageRecomposerLayout";
    static constexpr int MaxPanels = 64;
    static constexpr int MaxImagesInRow = 64;
    static constexpr int MaxSourceIndex = 63;
    static constexpr int MaxTextLength = 256;

    bool enabled = false;
    unsigned imagesInRow = 0; // 0: let the image library choose
    std::vector<ImageRecomposerPanel> panels;

    // Back to the defaults (disabled, no panels).
    void Reset() { *this = ImageRecomposerLayout(); }
    // Whether a panel shows that camera.
    bool UsesSource(int index) const;

    CString GetPersistID() const override { return PersistId; }

    friend bool operator==(const ImageRecomposerLayout& a, const ImageRecomposerLayout& b)
    {
        return a.enabled == b.enabled && a.imagesInRow == b.imagesInRow && a.panels == b.panels;
    }

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;
};

// "Panel %d" with index + 1, followed by " - " and the name when there is one.
CString FormatPanelName(const CString& name, int index);

} // namespace tessaro
