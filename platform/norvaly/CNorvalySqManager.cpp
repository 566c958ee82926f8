/*
 * Maps sequence-file questions onto CNorvaly's single sequence type, whose key serves both as the
 * listed extension and as the test for handing out a writer; opening is left to
 * CNorvalySequenceFile.
 */
#include "platform/norvaly/CNorvalySqManager.h"

#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceFile.h"

namespace tessaro {

bool CNorvalySqManager::IsSequence(const CString& path)
{
    return CNorvaly::GetType(path) == CNorvaly::TypeSequence;
}

QStringList CNorvalySqManager::EnumExtensions()
{
    return {CNorvaly::GetTypeKey(CNorvaly::TypeSequence).toQString()};
}

std::shared_ptr<CNorvalySequenceFile> CNorvalySqManager::Open(const CString& path)
{
    return CNorvalySequenceFile::Open(path);
}

std::vector<CRefcountPtr<CPreSequenceImage>> CNorvalySqManager::OpenFrames(const CString& path)
{
    // Each frame object gets a reference to this one open file, so it stays open for as long as
    // some frame is held.
    std::shared_ptr<CNorvalySequenceFile> file = Open(path);
    std::vector<CRefcountPtr<CPreSequenceImage>> frames;
    frames.reserve(std::size_t(file->GetFrameCount()));
    for (int i = 0; i < file->GetFrameCount(); ++i)
        frames.push_back(CPreSequenceImage::Create(file, i));
    return frames;
}

CRefcountPtr<CNorvalySequenceWriter> CNorvalySqManager::GetSequenceWriter(const CString& extension)
{
    CString ext = extension;
    // Blanks go first, so that the dot in " .ABC" is leading when TrimLeft runs.
    ext.Trim().TrimLeft(".").MakeLower();
    if (ext != CNorvaly::GetTypeKey(CNorvaly::TypeSequence))
        return nullptr;
    return CRefcountPtr<CNorvalySequenceWriter>(new CNorvalySequenceWriter());
}

} // namespace tessaro
