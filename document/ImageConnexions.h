#pragma once
// Where an image keeps its analysis collection. Our own image files (".irt" and analysed-image
// files) keep it inside, as their connexion block "ostrine_collection" (layout in CNorvaly.h);
// a radiometric TIFF, which has no room for it, keeps it beside itself in the collection file
// "<path>.clt". Frames without a file of their own (frames of a sequence file, memory images)
// have none. Every write goes through a temporary file that is renamed into place.
#include "platform/framework/CString.h"

#include <QByteArray>

namespace tessaro {

class CPreloadImage;

class ImageConnexions
{
public:
    // The key of the collection block inside an image file.
    static constexpr const char* CollectionKey = "ostrine_collection";
    // The key of the preview picture block (the visual preview window's record).
    static constexpr const char* PreviewKey = "preview_picture";

    // True when the image has a file that can keep its collection.
    static bool CanKeepCollection(const CPreloadImage& image);
    // The collection file beside the image (TIFF only); empty for images that keep it inside.
    static CString GetCollectionPath(const CPreloadImage& image);
    // Reads the stored collection record (text keyed-value stream, root key first) into `record`.
    // False with `record` empty when the image has none; throws CException when the file cannot
    // be read.
    static bool ReadCollection(const CPreloadImage& image, QByteArray& record);
    // Stores the collection record with the image. False with the error text when it cannot.
    static bool WriteCollection(const CPreloadImage& image, const QByteArray& record, CString& error);
    // The same for an image file by its path.
    static bool ReadFileCollection(const CString& file, QByteArray& record);
    static bool WriteFileCollection(const CString& file, const QByteArray& record, CString& error);
    // The preview picture record kept inside an image file of ours; false (record empty) for other
    // files or when there is none. Throws CException when the file cannot be read.
    static bool ReadFilePreview(const CString& file, QByteArray& record);
    // Stores the record inside such a file; an empty record removes it. Files that keep no blocks
    // (TIFF) keep no preview picture: true without writing.
    static bool WriteFilePreview(const CString& file, const QByteArray& record, CString& error);
};

} // namespace tessaro
