#pragma once
// Where an image keeps its analysis collection. Our own image files (".irt" and analysed-image
// files) keep it inside, as their connexion block "ostrine_collection" (layout in CNorvaly.h);
// a radiometric TIFF, which has no room for it, keeps it beside itself in the collection file
// "<path>.clt". Frames without a file of their own (frames of a sequence file, memory images)
// have none. Every write goes through a temporary file that is renamed into place.
#include "platform/framework/CString.h"
#include "platform/norvaly/CNorvaly.h"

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
    // The largest collection file beside an image that is read.
    static constexpr qint64 MaxCollectionFileBytes = qint64(256) * 1024 * 1024;

    // True when the image has a file that can keep its collection.
    static bool CanKeepCollection(const CPreloadImage& image);
    // The collection file beside the image (TIFF only); empty for images that keep it inside.
    static CString GetCollectionPath(const CPreloadImage& image);
    // Reads the stored collection record (text keyed-value stream, root key first) into `record`.
    // False with `record` empty when the image has none; throws CException when the file cannot
    // be read or is no regular file of at most MaxCollectionFileBytes (a FIFO, a device, a folder,
    // a dangling link of that name).
    static bool ReadCollection(const CPreloadImage& image, QByteArray& record);
    // Stores the image's collection and preview picture records with the image: inside our own
    // image file in one write (an empty record removes its block), beside a TIFF the collection
    // file only (a TIFF keeps no preview picture). False with the error text when it cannot.
    static bool WriteConnexions(const CPreloadImage& image, const QByteArray& collection,
                                const QByteArray& preview, CString& error);
    // The same for an image file by its path.
    static bool WriteFileConnexions(const CString& file, const QByteArray& collection,
                                    const QByteArray& preview, CString& error);
    // The blocks an image file of ours keeps for these records (the empty ones to be removed).
    static CNorvaly::ConnexionBlocks FileBlocks(const QByteArray& collection, const QByteArray& preview);
    // Reads the collection record of an image file by its path (see ReadCollection).
    static bool ReadFileCollection(const CString& file, QByteArray& record);
    // The preview picture record kept inside an image file of ours; false (record empty) for other
    // files or when there is none. Throws CException when the file cannot be read.
    static bool ReadFilePreview(const CString& file, QByteArray& record);
};

} // namespace tessaro
