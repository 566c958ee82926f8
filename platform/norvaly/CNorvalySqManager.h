#pragma once
// Tells sequence files, opens them as lists of frames loaded when first needed, and gives the
// sequence writer.
#include "platform/framework/CString.h"
#include "platform/norvaly/CNorvalySequenceWriter.h"
#include "platform/norvaly/CPreSequenceImage.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace tessaro {

class CNorvalySequenceFile;

class CNorvalySqManager
{
public:
    // True when the file is one of our sequence files (by content).
    static bool IsSequence(const CString& path);
    // Extensions (without dot) of the sequence files.
    static QStringList EnumExtensions();
    // Opens the file; throws CFileException / CFormatException.
    static std::shared_ptr<CNorvalySequenceFile> Open(const CString& path);
    // One preloaded frame per frame of the file, in file order (nothing is read yet).
    static std::vector<CRefcountPtr<CPreSequenceImage>> OpenFrames(const CString& path);
    // A new writer for the extension (without dot, any case), or null when no writer exists for it.
    static CRefcountPtr<CNorvalySequenceWriter> GetSequenceWriter(const CString& extension);
};

} // namespace tessaro
