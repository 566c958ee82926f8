#include "document/ImageConnexions.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CPreloadImage.h"

#include <QFile>
#include <QFileInfo>

namespace tessaro {

namespace {

// Largest collection file read.
constexpr qint64 kMaxCollectionFileBytes = qint64(256) * 1024 * 1024;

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
    if (path.IsEmpty() || CNorvaly::KeepsConnexions(path))
        return CString();
    return path + ".clt";
}

bool ImageConnexions::ReadCollection(const CPreloadImage& image, QByteArray& record)
{
    record.clear();
    const CString path = FileOf(image);
    return !path.IsEmpty() && ReadFileCollection(path, record);
}

bool ImageConnexions::WriteCollection(const CPreloadImage& image, const QByteArray& record, CString& error)
{
    const CString path = FileOf(image);
    if (path.IsEmpty()) {
        error = "The frame has no file to keep its analysis with.";
        return false;
    }
    return WriteFileCollection(path, record, error);
}

bool ImageConnexions::ReadFileCollection(const CString& path, QByteArray& record)
{
    record.clear();
    if (CNorvaly::KeepsConnexions(path)) {
        for (auto& [key, data] : CNorvaly::ReadConnexionBlocks(path))
            if (key == CollectionKey) {
                record = std::move(data);
                return !record.isEmpty();
            }
        return false;
    }
    const CString beside = path + ".clt";
    QFile file(beside.toQString());
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw CFileException(beside, CString(file.errorString()));
    if (file.size() > kMaxCollectionFileBytes)
        throw CFileException(beside, CString("the collection file is too large"));
    record = file.readAll();
    return !record.isEmpty();
}

bool ImageConnexions::WriteFileCollection(const CString& path, const QByteArray& record, CString& error)
{
    if (CNorvaly::KeepsConnexions(path)) {
        try {
            CNorvaly::WriteConnexionBlock(path, QByteArray(CollectionKey), record);
            return true;
        } catch (const CException& failure) {
            error.Format("The analysis collection cannot be written into %s: %s", path.GetString(),
                         failure.GetErrorMessage().GetString());
            return false;
        }
    }
    const CString beside = path + ".clt";
    QString reason;
    if (!AtomicFile::TryWriteAll(beside.toQString(), record, &reason)) {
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
    for (auto& [key, data] : CNorvaly::ReadConnexionBlocks(path))
        if (key == PreviewKey) {
            record = std::move(data);
            return !record.isEmpty();
        }
    return false;
}

bool ImageConnexions::WriteFilePreview(const CString& path, const QByteArray& record, CString& error)
{
    if (!CNorvaly::KeepsConnexions(path))
        return true;
    try {
        // Nothing to remove from a file that has no such block: the file is left untouched.
        if (record.isEmpty()) {
            QByteArray existing;
            if (!ReadFilePreview(path, existing))
                return true;
        }
        CNorvaly::WriteConnexionBlock(path, QByteArray(PreviewKey), record);
        return true;
    } catch (const CException& failure) {
        error.Format("The preview picture cannot be written into %s: %s", path.GetString(),
                     failure.GetErrorMessage().GetString());
        return false;
    }
}

} // namespace tessaro
