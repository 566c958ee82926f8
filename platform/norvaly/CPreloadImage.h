#pragma once
// A frame that is loaded when first needed: a single image file, a frame of a sequence file, an
// image record held in memory, or an image already in memory. Each frame has numbered data
// slots where callers keep per-frame objects (reference counted). Reference counted itself.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"

#include <QDateTime>

#include <array>
#include <mutex>

namespace tessaro {

class CPreloadImage : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Class ids of the kinds.
    enum : int
    {
        ClassSingle = 1,
        ClassSequence = 2,
        ClassStream = 3,
        ClassMemory = 4
    };
    static constexpr int DataSlotCount = 16;

    // A preloaded single image when `path` names one single image file (not a sequence), else null.
    static CRefcountPtr<CPreloadImage> CreateSingleImage(const CString& path);
    static bool IsSingleImage(const CString& path);

    virtual int PreImageClassId() const = 0;
    // The thermogram, loaded on first call; throws CFileException / CFormatException.
    virtual CThermoPtr GetThermo() = 0;
    // True when the thermogram is in memory.
    virtual bool IsLoaded() const = 0;
    // Drops the loaded thermogram (callers holding it keep their reference).
    virtual void Unload() = 0;
    // The frame's time, known without loading when the source tells it.
    virtual QDateTime GetTime() const = 0;
    // The file the frame comes from (empty for memory images).
    virtual CString GetPath() const = 0;
    // Index of the frame in its file (0 for single images).
    virtual int GetFrameIndex() const { return 0; }

    // Per-frame data slots 0..DataSlotCount-1; false for a slot out of range.
    bool SetData(int slot, CRefcountPtr<IRefCounterBase> data);
    CRefcountPtr<IRefCounterBase> GetData(int slot) const;
    void ClearData(int slot);

protected:
    CPreloadImage() = default;

private:
    mutable std::mutex m_slotMutex; // guards m_slots
    std::array<CRefcountPtr<IRefCounterBase>, DataSlotCount> m_slots;
};

using CPreloadImagePtr = CRefcountPtr<CPreloadImage>;

} // namespace tessaro
