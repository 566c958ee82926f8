/*
 * Makes pictures of sequence frames apart from the document. Take() captures the frames, the mask
 * and the emissivity parameters; CreatePicture() later reads one frame through ReadThermo(),
 * clones its thermogram, wraps the clone in a picture and applies the captured settings with
 * PreparePicture(). The readers opened on the way stay in m_readers, so calls on one snapshot
 * change shared state and must not overlap.
 */
#include "document/FramePictureSnapshot.h"

#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CPreSequenceImage.h"
#include "platform/norvaly/ThermoArrayStorageScope.h"

namespace tessaro {

FramePictureSnapshot::FramePictureSnapshot(std::vector<CPreloadImagePtr> frames, std::uint32_t superFrameMask,
                                           std::optional<CCorrectParameterSet> parameters)
    : m_frames(std::move(frames)), m_superFrameMask(superFrameMask), m_parameters(std::move(parameters))
{}

FramePictureSnapshot FramePictureSnapshot::Take(ThermoDoc& document)
{
    std::vector<CPreloadImagePtr> frames;
    const ImageSequence& sequence = document.GetImageSequence();
    frames.reserve(std::size_t(sequence.GetCount()));
    for (int i = 0; i < sequence.GetCount(); ++i)
        frames.emplace_back(sequence.GetImage(i));
    // Copied by value, because the filter's set may change once the document is edited further.
    // Without a set this stays empty, and the pictures keep the thermogram's own parameters.
    std::optional<CCorrectParameterSet> parameters;
    if (const AnaFilter* emissivity = document.GetFilters().GetEmissivityFilter())
        if (const CCorrectParameterSet* set = emissivity->GetCorrectParameterSet())
            parameters = *set;
    return FramePictureSnapshot(std::move(frames), document.GetSuperFrameMask(), std::move(parameters));
}

FramePictureSnapshot::~FramePictureSnapshot() = default;
FramePictureSnapshot::FramePictureSnapshot(FramePictureSnapshot&&) noexcept = default;
FramePictureSnapshot& FramePictureSnapshot::operator=(FramePictureSnapshot&&) noexcept = default;

void FramePictureSnapshot::PreparePicture(ThermoPicture& picture, std::uint32_t superFrameMask,
                                          const CCorrectParameterSet* parameters)
{
    CThermo* thermo = picture.GetThermo();
    if (!thermo)
        return;
    if (thermo->HasSubFrames())
        thermo->SetSubFrameMask(superFrameMask);
    if (parameters)
        parameters->UpdateTPO(*thermo, nullptr);
}

CThermoPtr FramePictureSnapshot::ReadThermo(CPreloadImage& frame)
{
    // A frame that belongs to an open sequence file is read again by its index; any other frame
    // supplies its thermogram itself.
    const auto* sequenceFrame = dynamic_cast<const CPreSequenceImage*>(&frame);
    if (!sequenceFrame || !sequenceFrame->GetFile())
        return frame.GetThermo();
    const CString& path = sequenceFrame->GetFile()->GetPath();
    // The lookup inserts an empty pointer for a new path, and the reference lets the code below
    // fill that entry. If opening throws, the entry stays null and the next call tries again.
    std::shared_ptr<CNorvalySequenceFile>& reader = m_readers[path.toQString()];
    if (!reader) {
        reader = CNorvalySequenceFile::Open(path);
        reader->SetCacheSize(0);
    }
    return reader->LoadFrame(sequenceFrame->GetFrameIndex());
}

CRefcountPtr<ThermoPicture> FramePictureSnapshot::CreatePicture(int index, const NorvalyLoadContext&,
                                                                bool computeArrays)
{
    if (index < 0 || index >= GetCount() || !m_frames[std::size_t(index)])
        return nullptr;
    CPreloadImage& frame = *m_frames[std::size_t(index)];
    CThermoPtr thermo;
    try {
        // The same copy of the frame's data the document's pictures compute on.
        const CThermoPtr read = ReadThermo(frame);
        // The mask and the parameters are set on a clone, so the thermogram that the frame handed
        // out is not altered by them.
        if (read && read->IsValidImage())
            thermo = read->Clone(false, true);
    } catch (const std::exception&) {
        // A failure to open, load or clone ends as a null picture; exceptions from the steps after
        // this block reach the caller.
        return nullptr;
    }
    CRefcountPtr<ThermoPicture> picture;
    {
        // The picture's arrays are storage only while it is made and its parameters are set:
        // they are written once, below or by the caller's filter run, which writes every entry
        // before it reads one.
        const ThermoArrayStorageScope storageOnly(true, ThermoArrayStorageScope::Entries::Unset);
        picture = ThermoPicture::CreateFromThermo(thermo.Get());
        if (!picture)
            return nullptr;
        PreparePicture(*picture, m_superFrameMask, m_parameters ? &*m_parameters : nullptr);
    }
    picture->SetName(frame.GetPath());
    // The storage-only scope has closed by now, so it does not cover this recalculation.
    if (computeArrays)
        picture->GetThermo()->Recalculate();
    return picture;
}

} // namespace tessaro
