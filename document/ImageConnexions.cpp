#include "document/ImageConnexions.h"

#include "platform/norvaly/CPreloadImage.h"

#include <QFileInfo>

namespace tessaro {

CString ImageConnexions::GetCollectionPath(const CPreloadImage& image)
{
    if (image.PreImageClassId() != CPreloadImage::ClassSingle &&
        image.PreImageClassId() != CPreloadImage::ClassStream)
        return CString();
    const CString path = image.GetPath();
    if (path.IsEmpty())
        return CString();
    return path + ".clt";
}

CString ImageConnexions::FindCollectionFile(const CPreloadImage& image)
{
    const CString path = GetCollectionPath(image);
    if (path.IsEmpty() || !QFileInfo(path.toQString()).isFile())
        return CString();
    return path;
}

} // namespace tessaro
