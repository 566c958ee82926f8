/*
 * Turns kernel names into file paths and converts kernels to and from a small tab-separated text.
 * A missing folder or unusable name travels as an empty string: UserKernelPath passes it on,
 * ListUserKernels returns no names and WriteKernelFile reports an error. Parsing goes through
 * LeadingDouble and LeadingInt, which do not depend on the locale.
 */
#include "filters/ConvolutionKernelFiles.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/OutsideFile.h"

#include <QDir>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tessaro {

namespace {

constexpr qint64 kMaxKernelFileSize = 4096;
const QString kExtension = QStringLiteral(".cvk");

QByteArray NumberPrefix(const QString& text)
{
    // Trimming is needed because from_chars skips no white space; it also removes the carriage
    // return that a file with Windows line ends leaves on its last field.
    return text.trimmed().toLatin1();
}

} // namespace

double LeadingDouble(const QString& text)
{
    QByteArray bytes = NumberPrefix(text);
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // from_chars accepts a minus sign but no plus sign.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // Text without a leading number and a value out of range both give 0, as does "inf". "2,5"
    // gives 2, since parsing stops at the comma.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

int LeadingInt(const QString& text)
{
    QByteArray bytes = NumberPrefix(text);
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (begin != end && *begin == '+')
        ++begin;
    // Parsed in 64 bits so that values just outside the int range can be clamped below: 3000000000
    // becomes 2147483647.
    std::int64_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    // Beyond 64 bits from_chars leaves the value at 0, so the sign has to come from the text.
    if (result.ec == std::errc::result_out_of_range)
        return (begin != end && *begin == '-') ? std::numeric_limits<int>::min()
                                               : std::numeric_limits<int>::max();
    if (result.ec != std::errc())
        return 0;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

QString GetUserKernelFolder()
{
    CString folder;
    if (!GetCommonAppDataFolder(folder, "Brevold", "Calvetro LD", "Filters"))
        return QString();
    return folder.toQString();
}

QString MakeKernelFileName(const QString& name)
{
    QString safe;
    for (QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
            QStringLiteral(":*?\"<>|").contains(c))
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    // Repeated until no pair of dots is left: "a...b" becomes "a_.b".
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("_"));
    safe = safe.trimmed();
    // Done after trimming, so that a dot behind leading spaces is found too.
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return IsSafeFileName(safe) ? safe : QString();
}

QString UserKernelPath(const QString& folder, const QString& name)
{
    const QString file = MakeKernelFileName(name);
    if (folder.isEmpty() || file.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + file + kExtension;
}

QStringList ListUserKernels(const QString& folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QDir dir(folder);
    const auto entries =
        dir.entryInfoList({QStringLiteral("*.cvk")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries)
        names.append(entry.completeBaseName());
    return names;
}

bool ReadKernelFile(const QString& path, convolution_kernel& kernel)
{
    QByteArray bytes;
    if (!OutsideFile::TryReadAll(path, kMaxKernelFileSize, bytes))
        return false;
    const QList<QByteArray> lines = bytes.split('\n');
    // Filled as a copy and assigned at the end, so a failed read leaves the caller's kernel
    // untouched.
    convolution_kernel read = kernel;
    if (lines.isEmpty())
        return false;
    const QString first = QString::fromLatin1(lines[0]).split(QLatin1Char('\t')).value(0);
    // A blank first field keeps the divisor the caller supplied instead of turning it into 0.
    if (!first.trimmed().isEmpty()) {
        const double divisor = LeadingDouble(first);
        if (!std::isfinite(divisor))
            return false;
        read.divisor = divisor;
    }
    // Row 0 comes from the second line, as the first holds the divisor. A file that ends early
    // keeps the remaining rows.
    for (int row = 0; row < convolution_kernel::Size && row + 1 < lines.size(); ++row) {
        const QStringList fields = QString::fromLatin1(lines[row + 1]).split(QLatin1Char('\t'));
        if (fields.size() < convolution_kernel::Size)
            continue; // a short line keeps the row
        for (int column = 0; column < convolution_kernel::Size; ++column)
            read.weights[row][column] = LeadingInt(fields[column]);
    }
    kernel = read;
    return true;
}

bool WriteKernelFile(const QString& path, const convolution_kernel& kernel, CString& error)
{
    if (path.isEmpty()) {
        error = TranslateText("SD077", "The kernel cannot be saved: no usable file name or folder.");
        return false;
    }
    // Two decimals are kept, so a divisor of 3.14159 reads back as 3.14.
    QByteArray text = QByteArray::number(kernel.divisor, 'f', 2) + '\n';
    for (const auto& row : kernel.weights) {
        for (int column = 0; column < convolution_kernel::Size; ++column) {
            if (column)
                text += '\t';
            text += QByteArray::number(row[column]);
        }
        text += '\n';
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // open or write leaves an existing kernel file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = CString(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace tessaro
