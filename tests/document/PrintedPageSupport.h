#pragma once
// Reading printed PDF pages back for the print tests: the page's text through pdftotext (poppler)
// and the page rendered into a picture through pdftoppm, plus the bounding box of the pixels of one
// colour in such a picture.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tessaro::test {

// Runs a poppler tool; the standard output, or an empty text (with a test failure) when the tool
// is missing or fails.
inline QByteArray RunPopplerTool(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << qPrintable(tool) << " is missing (scripts/install-deps installs poppler-utils)";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << qPrintable(tool) << " failed: " << process.readAllStandardError().constData();
        return {};
    }
    return process.readAllStandardOutput();
}

// The text of a PDF file, laid out as on the page.
inline QString PdfText(const QString& pdf)
{
    return QString::fromUtf8(
        RunPopplerTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"}));
}

// The number of pages of a PDF file (pdfinfo), -1 when unknown.
inline int PdfPageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(RunPopplerTool(QStringLiteral("pdfinfo"), {pdf}));
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The first page rendered at `dpi` into a picture.
inline QImage PdfPicture(const QString& pdf, int dpi)
{
    const QByteArray png = RunPopplerTool(QStringLiteral("pdftoppm"),
                                          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), pdf});
    return QImage::fromData(png, "PNG");
}

// The bounding box of the pixels within `tolerance` of `colour` in every channel.
inline QRect ColourBox(const QImage& picture, QRgb colour, int tolerance = 24)
{
    QRect box;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace tessaro::test
