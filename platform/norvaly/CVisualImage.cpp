/*
 * Builds immutable pictures from encoded bytes and decodes their pixels only on demand. Plain
 * picture files and QImages both end in FromEncoded, which checks byte count, format and
 * dimensions before an object exists. Those checks don't prove that the pixels decode: GetImage
 * finds that out on its first call.
 */
#include "platform/norvaly/CVisualImage.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CThermo.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace tessaro {

namespace {

QByteArray DetectFormat(const QByteArray& encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    // Qt looks at the content here, so a PNG file named .jpg is still handled as PNG.
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (format == "jpeg" || format == "jpg")
        return "jpeg";
    if (format == "png" || format == "bmp")
        return format;
    // Empty covers unrecognised bytes and also formats Qt may know but this class doesn't take,
    // such as GIF.
    return {};
}

} // namespace

std::shared_ptr<const CVisualImage> CVisualImage::FromEncoded(const QByteArray& encoded)
{
    if (encoded.isEmpty() || encoded.size() > MaxEncodedBytes)
        throw CFormatException("Visual picture: size out of range");
    const QByteArray format = DetectFormat(encoded);
    if (format.isEmpty())
        throw CFormatException("Visual picture: not a JPEG, PNG or BMP picture");
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    // The limit is on the area, not on each side: 36000 x 4000 is exactly 144,000,000 and passes,
    // 12001 x 12000 fails. The product is taken in 64 bits because two large int sides would
    // overflow.
    if (!size.isValid() || size.width() < 1 || size.height() < 1 ||
        qint64(size.width()) * size.height() > MaxPixels)
        throw CFormatException("Visual picture: picture size out of range");
    std::shared_ptr<CVisualImage> visual(new CVisualImage());
    visual->m_encoded = encoded;
    visual->m_format = format;
    visual->m_size = size;
    return visual;
}

std::shared_ptr<const CVisualImage> CVisualImage::FromImage(const QImage& image, bool jpeg)
{
    if (image.isNull())
        throw CCustomException("Visual picture: empty picture");
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, jpeg ? "jpeg" : "png");
    if (jpeg)
        writer.setQuality(85);
    if (!writer.write(image))
        throw CCustomException(CString(writer.errorString()));
    buffer.close();
    // The result meets the same limits as foreign bytes, so a valid but huge image throws
    // CFormatException here. The source pixels are not kept: GetImage decodes the encoded bytes,
    // JPEG losses included.
    return FromEncoded(encoded);
}

std::shared_ptr<const CVisualImage> CVisualImage::Load(const CString& path)
{
    const QString qpath = path.toQString();
    if (CNorvaly::GetType(path) == CNorvaly::TypeImage) {
        CThermoPtr thermo = CNorvaly::LoadImage(path);
        if (!thermo->GetVisualImage())
            throw CFormatException(FormatString("%s: no visual picture", path.GetString()));
        return thermo->GetVisualImage();
    }
    // Whatever is not TypeImage is tried as a plain picture; its content decides, not its suffix.
    return FromEncoded(OutsideFile::ReadAll(qpath, MaxEncodedBytes));
}

bool CVisualImage::IsVisualImage(const CString& path, int stored)
{
    // A std::exception from loading means "no" to the caller. A true answer costs a full Load, so
    // this is not a cheap test to repeat.
    try {
        const QString suffix = QFileInfo(path.toQString()).suffix().toLower();
        if (GetOpenExtensions().contains(suffix))
            return static_cast<bool>(Load(path));
        if (stored && CNorvaly::GetType(path) == CNorvaly::TypeImage)
            return static_cast<bool>(Load(path));
    } catch (const std::exception&) {
    }
    return false;
}

CString CVisualImage::GetOpenFilter()
{
    return CString("Pictures|*.jpg;*.jpeg;*.png;*.bmp");
}

QStringList CVisualImage::GetOpenExtensions()
{
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp")};
}

QImage CVisualImage::GetImage() const
{
    // Concurrent first callers wait until the decode is done; afterwards m_decoded is only read,
    // so it needs no lock. A null result is kept too, and decoding is not tried again.
    std::call_once(m_decodeOnce, [this] {
        QBuffer buffer;
        buffer.setData(m_encoded);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, m_format);
        m_decoded = reader.read(); // a null image when the bytes do not decode
    });
    return m_decoded;
}

} // namespace tessaro
