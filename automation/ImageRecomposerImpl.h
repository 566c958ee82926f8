#pragma once
// ImageRecomposerImpl: the composition engine of the image composition. It keeps, per panel of
// the layout, the camera image the panel currently shows and what the last frame offered it
// (source image, update flag, name), and builds the composed frame from the panels through the
// image library's grid composer. The panels' default size (for a panel that never had an image)
// is the size of the first camera image seen after a reset.
//
// Used under the owning recomposer's mutex only.
#include "automation/ImageRecomposerLayout.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeImageList.h"
#include "platform/norvaly/NorvalyConditionState.h"

#include <QSize>

#include <vector>

namespace tessaro {

class ImageRecomposerImpl final : public CompositeImageList
{
public:
    int GetCount() const override { return int(m_shown.size()); }
    QSize GetImageSize(int index) const override;
    CThermo* GetImage(int index) const override;
    int GetItemInfo(int index, bool* update, CString* name) const override;
    int GetImageSourceIndex(int index) const override;

    // Drops every panel image and item, and the default size.
    void Reset();
    // Drops the panel images and items (a layout that does not compose).
    void Clear();
    // Offers the input's camera images to the layout's panels. `states` are the panel conditions'
    // states, null when the conditions are not evaluated (every panel then updates).
    void UpdatePanels(const ImageRecomposerLayout& layout, CThermo& input,
                      const std::vector<NorvalyConditionState>* states);
    // The composed frame, `imagesInRow` panels a row; the input itself when the library refuses.
    CThermoPtr BuildComposedImage(int imagesInRow, CThermo& input) const;

private:
    struct Item
    {
        CThermoPtr source; // the camera image the last frame offered (may be null)
        bool update = false;
        CString name;
        int sourceIndex = 0;
    };
    std::vector<Item> m_items;
    std::vector<CThermoPtr> m_shown; // what each panel shows (null: blank)
    QSize m_defaultSize;
};

} // namespace tessaro
