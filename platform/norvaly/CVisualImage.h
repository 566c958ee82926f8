#pragma once
// The visual (daylight) picture stored with a thermogram: the encoded bytes as they came (JPEG,
// PNG or BMP), decoded through QImage when first asked for. Immutable once built, so it is shared
// between copies of a thermogram.
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include <memory>
#include <mutex>

namespace tessaro {

class CVisualImage
{
public:
    // Largest encoded picture and largest decoded picture (pixels) accepted.
    static constexpr qsizetype MaxEncodedBytes = 64 * 1024 * 1024;
    static constexpr qint64 MaxPixels = qint64(12000) * 12000;

    // From encoded bytes; throws CFormatException when the bytes are not a readable
    // JPEG, PNG or BMP picture within the limits.
    static std::shared_ptr<const CVisualImage> FromEncoded(const QByteArray& encoded);
    // Encodes a picture (PNG, or JPEG when `jpeg`).
    static std::shared_ptr<const CVisualImage> FromImage(const QImage& image, bool jpeg = false);
    // Loads a picture file, or the visual picture stored in one of our single-image files.
    // Throws CFileException / CFormatException.
    static std::shared_ptr<const CVisualImage> Load(const CString& path);
    // True when `path` is a picture file, or (with `stored` non-zero) a single image that
    // carries a visual picture.
    static bool IsVisualImage(const CString& path, int stored);
    // Open-dialog filter ("Pictures|*.jpg;*.jpeg;*.png;*.bmp") and its extensions (without dot).
    static CString GetOpenFilter();
    static QStringList GetOpenExtensions();

    const QByteArray& Encoded() const { return m_encoded; }
    const QByteArray& Format() const { return m_format; }
    QSize Size() const { return m_size; }
    // The decoded picture (decoded once, thread-safe).
    QImage GetImage() const;

private:
    CVisualImage() = default;

    QByteArray m_encoded;
    QByteArray m_format; // "jpeg", "png" or "bmp"
    QSize m_size;
    mutable std::once_flag m_decodeOnce; // guards m_decoded
    mutable QImage m_decoded;
};

} // namespace tessaro
