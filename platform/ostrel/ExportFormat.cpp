/*
 * Keeps one table that ties each single-bit export format to a display name and file patterns, and
 * answers the extension lookups and filter strings from it. MakeExportFileFilter turns a set of
 * formats into the bar-separated string that ExportFileDialog splits back into name filters. The
 * dialog hands back a path and an extension, which FormatByExt can map to a format bit. The
 * picture functions are separate from that path: they return encoded bytes and write no file
 * themselves.
 */
#include "platform/ostrel/ExportFormat.h"

#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QSvgGenerator>

#include <array>

namespace tessaro {

namespace {

struct FormatEntry
{
    unsigned format;
    const char* name;
    const char* patterns; // the first pattern's extension is the one written
};

// The formats in ascending order, with the names the file dialog shows.
constexpr std::array<FormatEntry, 8> kFormats{{
    {ExportFormatPng, "PNG picture", "*.png"},
    {ExportFormatJpeg, "JPEG picture", "*.jpg;*.jpeg"},
    {ExportFormatText, "Text table", "*.txt"},
    {ExportFormatCsv, "CSV table", "*.csv"},
    {ExportFormatBinary, "Binary data", "*.bin"},
    {ExportFormatAvi, "AVI clip", "*.avi"},
    {ExportFormatMetafile, "SVG drawing", "*.svg"},
    {ExportFormatMatlab, "MATLAB file", "*.mat"},
}};

QStringList PatternsOf(const FormatEntry& entry)
{
    return QString::fromLatin1(entry.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString ExtensionOfPattern(const QString& pattern)
{
    return pattern.startsWith(QStringLiteral("*.")) ? pattern.mid(2) : QString();
}

} // namespace

unsigned FormatByExt(const CString& extension)
{
    QString ext = QString::fromUtf8(extension.GetString()).trimmed().toLower();
    if (ext.startsWith(QLatin1Char('.')))
        ext = ext.mid(1);
    if (ext.isEmpty())
        return ExportFormatNone;
    // Extensions are compared whole, after trimming, lower-casing and dropping one leading dot, so
    // the patterns in kFormats must stay lower case. ".JPEG" becomes "jpeg", matches the second
    // JPEG pattern and gives 2.
    for (const FormatEntry& entry : kFormats)
        for (const QString& pattern : PatternsOf(entry))
            if (ExtensionOfPattern(pattern) == ext)
                return entry.format;
    return ExportFormatNone;
}

CString ExtensionOfFormat(unsigned format)
{
    // Equality, not a bit test, so a set such as 3 finds no entry. Taking the front pattern relies
    // on each table entry having at least one.
    for (const FormatEntry& entry : kFormats)
        if (entry.format == format)
            return CString(ExtensionOfPattern(PatternsOf(entry).front()).toUtf8().constData());
    return {};
}

bool IsFormatWithPlacement(unsigned format)
{
    return format == ExportFormatPng || format == ExportFormatJpeg || format == ExportFormatMetafile;
}

QByteArray EncodeRasterPicture(const QImage& image, unsigned format)
{
    const char* type = format == ExportFormatPng ? "PNG" : format == ExportFormatJpeg ? "JPEG" : nullptr;
    if (!type || image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, type))
        return {};
    return bytes;
}

QByteArray RenderSvgDrawing(const QSize& size, const QRect& viewBox, int dpi, const CString& title,
                            const std::function<void(QPainter&)>& draw)
{
    if (size.isEmpty())
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(viewBox);
    if (dpi > 0)
        generator.setResolution(dpi);
    if (!title.IsEmpty())
        generator.setTitle(title.toQString());
    QPainter painter;
    if (!painter.begin(&generator))
        return {};
    draw(painter);
    // The SVG generator completes its document when painting ends, so the buffer must not be read
    // before this call.
    painter.end();
    return buffer.data();
}

CString MakeExportFileFilter(unsigned kinds)
{
    QString filter;
    for (const FormatEntry& entry : kFormats) {
        if (!(kinds & entry.format))
            continue;
        const QString patterns = QString::fromLatin1(entry.patterns);
        filter += QStringLiteral("%1 (%2)|%2|").arg(QString::fromLatin1(entry.name), patterns);
    }
    // Each entry already ends in a bar, so one more forms the closing double bar: kinds 8 gives
    // "CSV table (*.csv)|*.csv||".
    if (!filter.isEmpty())
        filter += QLatin1Char('|');
    return CString(filter.toUtf8().constData());
}

bool ExportFileDialog(QWidget* parent, const CString& filter, int /*flag*/, const CString& defaultName,
                      CString& path, CString& extension)
{
    // "name (patterns)|patterns|..." -> one Qt name filter per entry, and its extensions.
    const QStringList parts = QString::fromUtf8(filter.GetString()).split(QLatin1Char('|'));
    QStringList nameFilters;
    // Runs parallel to nameFilters: the same index gives an entry's extensions, so both must grow
    // together in the loop.
    std::vector<QStringList> extensions;
    // Steps over pairs of name and patterns. The closing double bar splits into empty parts, and
    // the empty name ends the loop.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QString name = parts[i];
        // Qt name filters separate patterns with spaces, so "JPEG picture (*.jpg;*.jpeg)" becomes
        // "JPEG picture (*.jpg *.jpeg)".
        name.replace(QRegularExpression(QStringLiteral("\\(.*\\)")),
                     QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
        nameFilters << name;
        QStringList exts;
        for (const QString& pattern : patterns)
            exts << ExtensionOfPattern(pattern);
        extensions.push_back(exts);
    }
    if (nameFilters.isEmpty())
        return false;

    WinAppRegistry registry{CString(kExportFilterSection)};
    const QString remembered = QString::fromUtf8(registry.GetString(kExportFilterKey).GetString()).toLower();

    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    // The remembered value is an extension, not an index, so it still finds its entry when another
    // call offers a different set of kinds.
    for (std::size_t i = 0; i < extensions.size(); ++i)
        if (!remembered.isEmpty() && extensions[i].contains(remembered))
            dialog.selectNameFilter(nameFilters[static_cast<int>(i)]);
    if (!defaultName.IsEmpty())
        dialog.selectFile(QString::fromUtf8(defaultName.GetString()));
    if (ModalRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;

    // An index of -1, when the selected filter is not in the list, leaves chosenExts empty; then
    // no extension is added and nothing is remembered.
    const int chosen = static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter()));
    const QStringList chosenExts = chosen >= 0 ? extensions[static_cast<std::size_t>(chosen)] : QStringList();
    QString file = dialog.selectedFiles().front();
    QString suffix = QFileInfo(file).suffix().toLower();
    // An unknown suffix counts as part of the name: with CSV chosen, "run.v2" becomes
    // "run.v2.csv". A known one wins over the chosen entry, so "run.png" stays as typed and the
    // caller gets "png".
    if ((suffix.isEmpty() || FormatByExt(CString(suffix.toUtf8().constData())) == ExportFormatNone) &&
        !chosenExts.isEmpty()) {
        suffix = chosenExts.front();
        file += QLatin1Char('.') + suffix;
    }
    path = CString(file.toUtf8().constData());
    extension = CString(suffix.toUtf8().constData());
    // Reached only after acceptance, so cancelling leaves the stored choice, path and extension
    // untouched.
    if (!chosenExts.isEmpty())
        registry.SetString(kExportFilterKey, CString(chosenExts.front().toUtf8().constData()));
    return true;
}

} // namespace tessaro
