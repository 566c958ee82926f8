#pragma once
// FramePictureSnapshot: what making the picture of a frame uses, taken from the document on the
// user-interface thread so that the pictures can then be made on another thread: the frames
// (counted references, so a frame that leaves the sequence meanwhile stays readable), the
// super-frame mask and a copy of the document's correction parameters. Frames of a sequence file
// are read through a reader of the snapshot's own (its own file handle, no frame cache), never
// through the file the document reads, so the two threads never share a buffer.
// One thread at a time; the snapshot may move between threads.
#include "document/ThermoPicture.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/NorvalyLoadContext.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tessaro {

class CNorvalySequenceFile;
class ThermoDoc;

class FramePictureSnapshot
{
public:
    FramePictureSnapshot(std::vector<CPreloadImagePtr> frames, std::uint32_t superFrameMask,
                         std::optional<CCorrectParameterSet> parameters);
    // What the document's frame pictures use now (user-interface thread).
    static FramePictureSnapshot Take(ThermoDoc& document);
    ~FramePictureSnapshot();
    FramePictureSnapshot(FramePictureSnapshot&&) noexcept;
    FramePictureSnapshot& operator=(FramePictureSnapshot&&) noexcept;

    int GetCount() const { return int(m_frames.size()); }
    // The frame, or null for an index outside the snapshot.
    CPreloadImage* GetFrame(int index) const
    {
        return index >= 0 && index < GetCount() ? m_frames[std::size_t(index)].Get() : nullptr;
    }
    // The frame's picture as ThermoDoc::CreateFramePicture makes it (the mask and the parameters
    // applied); null for an index outside the snapshot or a frame that cannot be read. With
    // `computeArrays` false the working and result arrays are left as storage whose entries are
    // unset, for a caller whose next step is the filter run (ThermoPicture::UpdateFilters), which
    // writes every entry from the data before it reads one: the frame's temperatures are then
    // computed once, and the arrays are not filled beforehand.
    CRefcountPtr<ThermoPicture> CreatePicture(int index, const NorvalyLoadContext& context,
                                              bool computeArrays = true);

    // What the document does to every new picture: a super-frame image combines the sub-frames of
    // the mask, and the parameters (when given) become the thermogram's.
    static void PreparePicture(ThermoPicture& picture, std::uint32_t superFrameMask,
                               const CCorrectParameterSet* parameters);

private:
    // The frame's thermogram as read from its source (a fresh one for sequence frames).
    CThermoPtr ReadThermo(CPreloadImage& frame);

    std::vector<CPreloadImagePtr> m_frames;
    std::uint32_t m_superFrameMask;
    std::optional<CCorrectParameterSet> m_parameters;
    // The own readers of the sequence files, by path; opened on first need.
    std::map<QString, std::shared_ptr<CNorvalySequenceFile>> m_readers;
};

} // namespace tessaro
