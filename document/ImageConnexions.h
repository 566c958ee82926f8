#pragma once
// The data an image keeps beside itself: its analysis collection. The collection of an image
// file "<path>" is stored in "<path>.clt", written through a temporary file that is renamed into
// place. Frames without a file of their own (frames of a sequence file, memory images) have none.
#include "platform/framework/CString.h"

namespace tessaro {

class CPreloadImage;

class ImageConnexions
{
public:
    // The collection file of the image; empty when the image has no file of its own.
    static CString GetCollectionPath(const CPreloadImage& image);
    // The collection file of the image when it exists; empty otherwise.
    static CString FindCollectionFile(const CPreloadImage& image);
};

} // namespace tessaro
