#pragma once
// FileFilterString: the program's file-dialog filters and their one conversion into Qt's form.
//
// A filter text lists pairs of a shown name and its patterns, each part ending with "|", the whole
// ending with an empty part: "Images (*.irt)|*.irt;*.tif|All files (*.*)|*.*||". Qt's dialogs take
// one name filter per entry, "Images (*.irt *.tif)"; ToQtNameFilters makes those (a pattern list
// in the name is replaced by the real one, "*.*" becomes "*" so that names without a dot match).
//
// The program's open filter lists every kind of file it opens: infrared images, sequences, visual
// pictures, analysed images, trend files, then "All supported files" (preselected) and "All files".
#include "platform/framework/CString.h"
#include "platform/norvaly/CNorvaly.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tessaro {

struct FileFilterEntry
{
    QString name;
    QStringList patterns; // as written, e.g. "*.irt"
};

// The entries of a filter text; a trailing name without patterns is dropped.
std::vector<FileFilterEntry> ParseFileFilter(const CString& filter);
// The number of entries (name and patterns pairs).
int CountFileDialogFilters(const CString& filter);
// One Qt name filter per entry, in the same order.
QStringList ToQtNameFilters(const CString& filter);
// The wildcard patterns of an entry as Qt matches them ("*.*" -> "*"), split at ";" and blanks.
QStringList ToQtPatterns(const QStringList& patterns);

// Groups of the open filter.
enum OpenFilterGroup : unsigned
{
    OpenFilterImages = 1,    // infrared images and analysed images
    OpenFilterVisual = 2,    // visual pictures
    OpenFilterSequences = 4, // sequence files
    OpenFilterTrends = 8,    // trend files
    OpenFilterAllGroups = 15,
};

// The open filter of the groups; `defaultIndex` (optional) gets the (0-based) index of the
// "All supported files" entry, the one before "All files".
CString GetOpenFilter(unsigned groups, int* defaultIndex = nullptr);

// The image library's own radiometric image type, which every thermal image can be saved as.
constexpr int OwnImageType = CNorvaly::TypeImage; // ".irt"

// The save filter of an image whose file type (CNorvaly::FileType) is `imageType`: the image's
// own type first (unless `analysedOnly`: an image with a non-radiometric filter is not offered in
// its radiometric type), then the library's own type when it is another, then the analysed-image
// file when the type has that form; the text ends with "||". False (and an empty filter) when no
// type is left; `count` gets the number of entries.
bool GetImageSaveFilter(CString& filter, int imageType, bool analysedOnly, int& count);

// The image library's open filter for infrared image files of one type (0: every readable single
// image type), optionally followed by the "All files" entry; `extensions` (optional) gets the
// patterns ("*.irt;*.tif;...").
CString GetInfraredOpenFilter(int type, bool withAllFiles, CString* extensions = nullptr);
// The "All files" entry, "All files (*.*)|*.*||" (translated); ends the filter text.
CString GetAllFilesFilter();

// The analysed-image file's filter entry ("...|*.irta|") and its wildcards.
CString GetAnalyzedImageFilter();
CString GetAnalyzedImageWildcards();

// Trend files (binary "irtrend" and CSV "irtrend.csv"): their patterns joined by ";", their filter
// entry "Trends (patterns)|patterns", and whether a path names one (by its name, any case).
CString GetTrendFilePatterns();
CString GetTrendFileDialogFilter();
bool IsTrendFile(const CString& path);

} // namespace tessaro
