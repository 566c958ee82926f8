/*
 * Builds and reads file dialog filters written as "name|patterns|name|patterns||", with patterns
 * separated by semicolons. The builders return pieces that end in a single bar so they can be
 * joined, and the all-files entry or an extra bar closes the list; GetTrendFileDialogFilter leaves
 * its last bar to the caller. ParseFileFilter takes such a string apart again, and counting
 * entries and making Qt name filters both rest on it, so a change to the format has to be made on
 * both sides.
 */
#include "app/FileFilterString.h"

#include "app/SharedHelpers.h"
#include "platform/framework/TextTranslation.h"
#include "platform/norvaly/CImageStreamInfo.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CVisualImage.h"

#include <QRegularExpression>

namespace tessaro {

namespace {

// IsTrendFile compares whole endings, so "a.irtrend.csv" is a trend file but "a.csv" is not.
const char* const kTrendExtensions[] = {"irtrend", "irtrend.csv"};

// "*.a;*.b" from extensions without dot.
CString JoinPatterns(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return CString(patterns.join(QLatin1Char(';')));
}

// "name|patterns|"
CString Entry(const CString& name, const CString& patterns)
{
    return name + "|" + patterns + "|";
}

QStringList InfraredExtensions(int type)
{
    switch (type) {
    case CNorvaly::TypeUnknown:
        return {QStringLiteral("irt"), QStringLiteral("tif"), QStringLiteral("tiff")};
    case CNorvaly::TypeImage:
        return {QStringLiteral("irt")};
    case CNorvaly::TypeTiff:
        return {QStringLiteral("tif"), QStringLiteral("tiff")};
    case CNorvaly::TypeSequence:
        return CNorvalySqManager::EnumExtensions();
    case CNorvaly::TypeImageStream:
        return {CImageStreamInfo::GetImageStreamFileExt().toQString()};
    default:
        return {};
    }
}

// The shown name of a type's filter entry.
CString TypeFilterName(int type)
{
    switch (type) {
    case CNorvaly::TypeSequence:
        return TranslateText("S0003", "Sequence files");
    case CNorvaly::TypeImageStream:
        return "Analysed images";
    case CNorvaly::TypeTiff:
        return "Radiometric TIFF images";
    default:
        return "Infrared images";
    }
}

// "name (patterns)|patterns|" of a type; empty for a type without extensions.
CString TypeFilterEntry(int type, CString* extensions = nullptr)
{
    // The bare patterns are also handed out, even when empty, so that GetOpenFilter can collect
    // them for its "All supported files" entry.
    const CString patterns = JoinPatterns(InfraredExtensions(type));
    if (extensions)
        *extensions = patterns;
    return patterns.IsEmpty() ? CString() : Entry(TypeFilterName(type) + " (" + patterns + ")", patterns);
}

// The image library's save filter of a file type: the types it writes as single images.
CString GetTypeSaveFilter(int type)
{
    return type == CNorvaly::TypeImage || type == CNorvaly::TypeTiff ? TypeFilterEntry(type) : CString();
}

// Whether an image of the file type can be stored as an analysed image: every thermal image the
// library reads can, as its record goes into the analysed-image file unchanged.
bool SupportsAnalyzedImage(int type)
{
    return type == CNorvaly::TypeImage || type == CNorvaly::TypeSequence || type == CNorvaly::TypeTiff ||
           type == CNorvaly::TypeImageStream;
}

} // namespace

std::vector<FileFilterEntry> ParseFileFilter(const CString& filter)
{
    const QStringList parts = filter.toQString().split(QLatin1Char('|'));
    std::vector<FileFilterEntry> entries;
    // Parts are taken in pairs: "A|*.a;*.b|All|*.*||" splits into six, giving two entries and then
    // an empty pair that ends the loop. A single closing bar leaves one odd part, which the loop
    // condition skips; an empty filter gives no entries.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break; // the closing "||"
        FileFilterEntry entry;
        entry.name = parts[i];
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (const QString trimmed = pattern.trimmed(); !trimmed.isEmpty())
                entry.patterns.append(trimmed);
        entries.push_back(std::move(entry));
    }
    return entries;
}

int CountFileDialogFilters(const CString& filter)
{
    return int(ParseFileFilter(filter).size());
}

QStringList ToQtPatterns(const QStringList& patterns)
{
    QStringList result;
    for (const QString& pattern : patterns) {
        for (const QString& part :
             pattern.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
            // In Qt "*.*" matches only names with a dot, so it becomes "*" to take in files
            // without an extension. Repeated patterns are dropped and the first order is kept.
            const QString qtPattern = part == QLatin1String("*.*") ? QStringLiteral("*") : part;
            if (!result.contains(qtPattern))
                result.append(qtPattern);
        }
    }
    return result;
}

QStringList ToQtNameFilters(const CString& filter)
{
    // A shown name often repeats its patterns in parentheses; Qt reads the patterns from the last
    // parenthesised group, so that group is replaced by the real list.
    static const QRegularExpression trailingGroup(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList result;
    for (const FileFilterEntry& entry : ParseFileFilter(filter)) {
        QString name = entry.name;
        // Only the last group goes: "Scan (old) (*.irt)" becomes "Scan (old)", and after the
        // bracket replacement below the result is "Scan [old] (*.irt)".
        name.remove(trailingGroup);
        name = name.trimmed();
        QStringList patterns = ToQtPatterns(entry.patterns);
        // An entry without patterns would give Qt an empty group, so it is made to match every
        // file.
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        // Parentheses inside the name would be taken for the pattern group.
        name.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
        // The two-argument form of arg fills both places in one pass, so a "%2" inside the name is
        // left as it stands.
        result.append(QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' '))));
    }
    return result;
}

CString GetInfraredOpenFilter(int type, bool withAllFiles, CString* extensions)
{
    // For a type without extensions this is empty, and with withAllFiles the result holds the
    // all-files entry alone.
    CString filter = TypeFilterEntry(type, extensions);
    if (withAllFiles)
        filter += GetAllFilesFilter();
    return filter;
}

CString GetAllFilesFilter()
{
    // The double bar ends the list for ParseFileFilter, so this entry has to be the last one
    // added.
    return CString(TextTranslation::Translate(QStringLiteral("**(S0071_All files) (*.*)"))) + "|*.*||";
}

CString GetAnalyzedImageWildcards()
{
    return JoinPatterns(InfraredExtensions(CNorvaly::TypeImageStream));
}

CString GetAnalyzedImageFilter()
{
    return GetInfraredOpenFilter(CNorvaly::TypeImageStream, false);
}

CString GetTrendFilePatterns()
{
    QStringList extensions;
    for (const char* extension : kTrendExtensions)
        extensions.append(QString::fromLatin1(extension));
    return JoinPatterns(extensions);
}

CString GetTrendFileDialogFilter()
{
    const CString patterns = GetTrendFilePatterns();
    return FormatString("%s (%s)|%s", TranslateText("TA002261", "Trends").GetString(), patterns.GetString(),
                        patterns.GetString());
}

bool IsTrendFile(const CString& path)
{
    // Only the part after the last slash is compared, in lower case, so "/data/Run1.IRTREND" is
    // accepted. The size test refuses a name that is nothing but the ending, such as ".irtrend".
    const QString name = path.toQString().section(QLatin1Char('/'), -1).toLower();
    for (const char* extension : kTrendExtensions) {
        const QString suffix = QLatin1Char('.') + QString::fromLatin1(extension);
        if (name.size() > suffix.size() && name.endsWith(suffix))
            return true;
    }
    return false;
}

CString GetOpenFilter(unsigned groups, int* defaultIndex)
{
    CString filter;
    // Each list stays empty unless its group is asked for, and empty lists are left out of the
    // joined patterns below, so no stray semicolons appear.
    CString infrared, analysed, sequences, visual, trends;
    if (groups & OpenFilterImages)
        filter += GetInfraredOpenFilter(0, false, &infrared);
    if (groups & OpenFilterSequences) {
        sequences = JoinPatterns(CNorvalySqManager::EnumExtensions());
        filter += Entry(TranslateText("S0003", "Sequence files"), sequences);
    }
    if (groups & OpenFilterVisual) {
        visual = JoinPatterns(CVisualImage::GetOpenExtensions());
        // The added bar separates this filter from the next entry.
        filter += CVisualImage::GetOpenFilter() + "|";
    }
    if (groups & OpenFilterImages) {
        analysed = GetAnalyzedImageWildcards();
        filter += GetAnalyzedImageFilter();
    }
    if (groups & OpenFilterTrends) {
        trends = GetTrendFilePatterns();
        filter += GetTrendFileDialogFilter() + "|";
    }
    QStringList supported;
    for (const CString* list : {&infrared, &analysed, &sequences, &visual, &trends})
        if (!list->IsEmpty())
            supported.append(list->toQString());
    filter += Entry(TranslateText("S0070", "All supported files"), CString(supported.join(QLatin1Char(';'))));
    filter += GetAllFilesFilter();
    // The index counts from zero: with sequences alone there are three entries, and 3 - 2 = 1 is
    // "All supported files". This holds only while that entry and "All files" are added last.
    if (defaultIndex)
        *defaultIndex = CountFileDialogFilters(filter) - 2; // the entry before "All files"
    return filter;
}

bool GetImageSaveFilter(CString& filter, int imageType, bool analysedOnly, int& count)
{
    // Both outputs are reset first, so on a false return the filter is empty and the count is 0.
    filter.Empty();
    count = 0;
    if (!analysedOnly)
        filter += GetTypeSaveFilter(imageType);
    // The second test keeps the program's own type from being listed twice when the image already
    // has that type.
    if (CNorvaly::Support(OwnImageType) && imageType != OwnImageType)
        filter += GetTypeSaveFilter(OwnImageType);
    if (SupportsAnalyzedImage(imageType))
        filter += GetAnalyzedImageFilter();
    if (filter.IsEmpty())
        return false;
    // Each entry already ends in one bar; this second one closes the list.
    filter += "|";
    count = CountFileDialogFilters(filter);
    return true;
}

} // namespace tessaro
