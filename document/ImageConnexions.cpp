/*
 * Reads and writes the analysis records of image files, choosing the store by one test,
 * CNorvaly::KeepsConnexions(): blocks inside the file or a separate file beside it. The methods
 * that take an image reduce it to a path through FileOf() and work from that, an empty path being
 * the shared sign for an image without storage. Readers clear the output first and report an empty
 * record as absent.
 */
#include "document/ImageConnexions.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CPreloadImage.h"

#include <QFileInfo>

namespace tessaro {

namespace {

// Lets the path through for two image classes only. For the others the empty result keeps callers
// from using whatever path the image reports as a place for its analysis.
CString FileOf(const CPreloadImage& image)
{
    if (image.PreImageClassId() != CPreloadImage::ClassSingle &&
        image.PreImageClassId() != CPreloadImage::ClassStream)
        return CString();
    return image.GetPath();
}

} // namespace

bool ImageConnexions::CanKeepCollection(const CPreloadImage& image)
{
    return !FileOf(image).IsEmpty();
}

CString ImageConnexions::GetCollectionPath(const CPreloadImage& image)
{
    const CString path = FileOf(image);
    // Empty has two meanings here, no file at all or a file that stores the collection inside;
    // CanKeepCollection() tells them apart.
    if (path.IsEmpty() || CNorvaly::KeepsConnexions(path))
        return CString();
    // The suffix is appended and replaces nothing: scan.tif gives scan.tif.clt, so images that
    // differ only in their extension keep separate collections.
    return path + ".clt";
}

bool ImageConnexions::ReadCollection(const CPreloadImage& image, QByteArray& record)
{
    record.clear();
    const CString path = FileOf(image);
    return !path.IsEmpty() && ReadFileCollection(path, record);
}

bool ImageConnexions::WriteConnexions(const CPreloadImage& image, const QByteArray& collection,
                                      const QByteArray& preview, CString& error)
{
    const CString path = FileOf(image);
    if (path.IsEmpty()) {
        error = "The frame has no file to keep its analysis with.";
        return false;
    }
    return WriteFileConnexions(path, collection, preview, error);
}

bool ImageConnexions::ReadFileCollection(const CString& path, QByteArray& record)
{
    record.clear();
    if (CNorvaly::KeepsConnexions(path)) {
        for (auto& [key, data] : CNorvaly::ReadConnexionBlocks(path))
            if (key == CollectionKey) {
                // The first block with the key decides, and an empty one counts as no collection.
                record = std::move(data);
                return !record.isEmpty();
            }
        return false;
    }
    const CString beside = path + ".clt";
    // No entry of that name at all means no collection; anything else of that name (a dangling
    // link included) must be a readable collection file. Nothing is opened here, so a FIFO never
    // blocks.
    const QFileInfo entry(beside.toQString());
    // exists() follows links and is false for a dangling one. The second test sends such an entry
    // on to the read below, so it does not pass for a missing collection.
    if (!entry.exists() && !entry.isSymLink())
        return false;
    record = OutsideFile::ReadAll(beside.toQString(), MaxCollectionFileBytes);
    return !record.isEmpty();
}

CNorvaly::ConnexionBlocks ImageConnexions::FileBlocks(const QByteArray& collection, const QByteArray& preview)
{
    // Both keys are listed even when a record is empty, since the empty entry is what asks for the
    // removal of a block stored earlier.
    return {{QByteArray(CollectionKey), collection}, {QByteArray(PreviewKey), preview}};
}

bool ImageConnexions::WriteFileConnexions(const CString& path, const QByteArray& collection,
                                          const QByteArray& preview, CString& error)
{
    if (CNorvaly::KeepsConnexions(path)) {
        // Only CException becomes an error text; other exception types pass through to the caller.
        try {
            CNorvaly::WriteConnexionBlocks(path, FileBlocks(collection, preview));
            return true;
        } catch (const CException& failure) {
            error.Format("The analysis cannot be written into %s: %s", path.GetString(),
                         failure.GetErrorMessage().GetString());
            return false;
        }
    }
    const CString beside = path + ".clt";
    QString reason;
    // An empty collection is written too and leaves an empty file, which ReadFileCollection()
    // reports as no collection.
    if (!AtomicFile::TryWriteAll(beside.toQString(), collection, &reason)) {
        error.Format("The analysis collection %s cannot be written: %s", beside.GetString(),
                     reason.toUtf8().constData());
        return false;
    }
    return true;
}

bool ImageConnexions::ReadFilePreview(const CString& path, QByteArray& record)
{
    record.clear();
    if (!CNorvaly::KeepsConnexions(path))
        return false;
    // A read failure leaves this loop as an exception, with `record` already emptied above.
    for (auto& [key, data] : CNorvaly::ReadConnexionBlocks(path))
        if (key == PreviewKey) {
            record = std::move(data);
            return !record.isEmpty();
        }
    return false;
}

} // namespace tessaro
