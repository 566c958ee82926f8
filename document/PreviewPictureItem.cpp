/*
 * Builds picture items from a path or from encoded bytes, and lets each item show itself by
 * calling the window's method for its own kind of source.
 */
#include "document/PreviewPictureItem.h"

#include "document/PreviewPictureWindow.h"
#include "platform/norvaly/CVisualImage.h"

namespace tessaro {

bool PreviewPictureInfraredItem::Show(PreviewPictureWindow& window)
{
    // An item without an image answers false, so the window's ShowItem drops it from its list.
    return m_image && window.ShowInfraredImage(m_image);
}

bool PreviewPictureVisualItem::Show(PreviewPictureWindow& window)
{
    return window.ShowVisualFile(m_path, PreviewPictureWindow::SourceItem);
}

bool PreviewPictureVisualStoredItem::Show(PreviewPictureWindow& window)
{
    return window.ShowVisualStream(m_bytes, GetPath());
}

PreviewPictureItemPtr CreateVisualPreviewItem(const CString& path, const QByteArray* bytes)
{
    // Bytes win over the path: neither the path nor the file behind it is checked here.
    if (bytes)
        return PreviewPictureItemPtr(new PreviewPictureVisualStoredItem(path, *bytes));
    if (!path.IsEmpty() && CVisualImage::IsVisualImage(path, 1))
        return PreviewPictureItemPtr(new PreviewPictureVisualItem(path));
    return nullptr;
}

PreviewPictureItemPtr CreateInfraredPreviewItem(const CString& path)
{
    if (path.IsEmpty() || !CPreloadImage::IsSingleImage(path))
        return nullptr;
    CPreloadImagePtr image = CPreloadImage::CreateSingleImage(path);
    if (!image)
        return nullptr;
    return PreviewPictureItemPtr(new PreviewPictureInfraredItem(std::move(image)));
}

} // namespace tessaro
