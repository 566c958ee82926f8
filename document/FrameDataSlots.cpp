/*
 * Routes numbered frame data either to the image's own slots or, from TableSlot up, to a map
 * object stored in the image's last slot. The first non-null store creates that map, and later
 * calls recognise it by its type.
 */
#include "document/FrameDataSlots.h"

#include <map>

namespace tessaro {

namespace {

// The data of the identifiers that have no slot of their own in the image.
class FrameDataTable : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    std::map<int, CRefcountPtr<IRefCounterBase>> entries;
};

} // namespace

bool FrameDataSlots::SetData(CPreloadImage& image, int slot, CRefcountPtr<IRefCounterBase> data)
{
    if (slot < 0)
        return false;
    if (slot < TableSlot)
        return image.SetData(slot, std::move(data));
    CRefcountPtr<IRefCounterBase> stored = image.GetData(TableSlot);
    auto* table = dynamic_cast<FrameDataTable*>(stored.Get());
    if (!table) {
        // Clearing a number in an image without a table has nothing to erase, so no table is
        // created for it.
        if (!data)
            return true;
        CRefcountPtr<FrameDataTable> created(new FrameDataTable);
        // The image's reference keeps the table alive from here on: `created` ends with this
        // block, while `table` is still used after it.
        image.SetData(TableSlot, CRefcountPtr<IRefCounterBase>(created.Get()));
        table = created.Get();
    }
    if (data)
        table->entries[slot] = std::move(data);
    else
        table->entries.erase(slot);
    return true;
}

CRefcountPtr<IRefCounterBase> FrameDataSlots::GetData(const CPreloadImage& image, int slot)
{
    if (slot < 0)
        return nullptr;
    if (slot < TableSlot)
        return image.GetData(slot);
    const CRefcountPtr<IRefCounterBase> stored = image.GetData(TableSlot);
    const auto* table = dynamic_cast<const FrameDataTable*>(stored.Get());
    if (!table)
        return nullptr;
    const auto found = table->entries.find(slot);
    return found == table->entries.end() ? nullptr : found->second;
}

} // namespace tessaro
