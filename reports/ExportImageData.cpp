/*
 * Reads a thermogram's values into one row-major array of doubles and writes that array out as
 * table rows or as a block of bytes. ExportImageData chooses the path: the binary format goes
 * straight to WriteImageBinary, while a table format first sets the decimal sign, then creates the
 * table, fills it and writes it. Both paths take their numbers from GetImageValues, so they agree
 * on which pixels have no value.
 */
#include "reports/ExportImageData.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NoValue.h"
#include "platform/ostrel/CTableFile.h"
#include "platform/ostrel/ExportFormat.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <limits>

namespace tessaro {

std::unique_ptr<CTableFileCsv> MakeExportTable(unsigned format)
{
    if (format == ExportFormatText)
        return std::make_unique<CTableFileCsv>(QLatin1Char(' '));
    // The separator depends on the decimal sign in force at this moment, so a caller has to set
    // the sign before asking for the table.
    if (format == ExportFormatCsv)
        return std::make_unique<CTableFileCsv>(
            CTableFileCsv::SeparatorForDecimalSign(GetCurrentDecimalSeparator()));
    return nullptr;
}

CString GetEmptyMarker(unsigned format)
{
    return format == ExportFormatText ? CString("x") : CString();
}

bool UsesLocaleDecimal(unsigned format)
{
    return format == ExportFormatCsv;
}

std::vector<double> GetImageValues(const CThermo& image)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width <= 0 || height <= 0)
        return {};
    // Both factors are widened before the multiplication, so the product is not computed in int.
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // Starting from NoValue makes a pixel that Calculate leaves unwritten count as missing instead
    // of as 0.
    std::vector<double> values(count, NoValue);
    if (const PixelValue* result = image.GetResultArray())
        PixelsToDoubles(result, count, values.data());
    else
        image.Calculate(values.data(), QRect(0, 0, width, height));
    return values;
}

void WriteImageMatrixTable(const CThermo& image, CTableFileCsv& table, const CString& emptyMarker)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    table.AddRow({FormatString("%d", width), FormatString("%d", height)});
    const std::vector<double> values = GetImageValues(image);
    for (int y = 0; y < height; ++y) {
        std::vector<CString> row;
        row.reserve(std::size_t(width));
        for (int x = 0; x < width; ++x) {
            // Row-major position: in an image 320 wide, pixel (5, 2) is element 2 x 320 + 5 = 645.
            const double value = values[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            row.push_back(IsNoValue(value) ? emptyMarker : FormatString("%g", value));
        }
        table.AddRow(std::move(row));
    }
}

bool WriteImageBinary(const CThermo& image, const CString& path, CString& error)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width <= 0 || height <= 0) {
        error = CString("The image holds no pixels.");
        return false;
    }
    const std::vector<double> values = GetImageValues(image);
    QByteArray bytes("CVTB");
    // The header takes 4 + 4 + 4 = 12 bytes and each pixel 8, so a 320x240 image needs 12 + 76800
    // x 8 = 614412 bytes.
    bytes.reserve(12 + qsizetype(values.size() * sizeof(double)));
    const auto append32 = [&bytes](quint32 value) {
        const quint32 little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
    };
    append32(quint32(width));
    append32(quint32(height));
    for (const double value : values) {
        const double written = IsNoValue(value) ? std::numeric_limits<double>::quiet_NaN() : value;
        // The byte order is changed on the bit pattern held as an integer; converting the number
        // itself would alter the value.
        const quint64 little = qToLittleEndian(std::bit_cast<quint64>(written));
        bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
    }
    QString reason;
    if (!AtomicFile::TryWriteAll(path.toQString(), bytes, &reason, AtomicFile::Folder::MustExist)) {
        error = CString(reason.toUtf8().constData());
        return false;
    }
    return true;
}

bool ExportImageData(const CThermoPtr& image, const CString& path, unsigned format)
{
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    CString error;
    if (format == ExportFormatBinary)
        return WriteImageBinary(*image, path, error);
    // Has to come before MakeExportTable, which reads the current decimal sign, and has to live
    // until the rows are formatted.
    const CDecimalByLocale decimal(UsesLocaleDecimal(format));
    const std::unique_ptr<CTableFileCsv> table = MakeExportTable(format);
    if (!table)
        return false;
    WriteImageMatrixTable(*image, *table, GetEmptyMarker(format));
    return table->WriteTo(path, error);
}

} // namespace tessaro
