#pragma once
// The image library's entry point: start-up and shut-down, the file types it knows, and loading
// and saving of single images. Our single-image file (".irt", layout below) holds one image
// record (see ThermoRecord) with an optional visual picture:
//   "CALVIRT" 0x1A, u16 version (1 or 2), u16 flags (0), u32 reserved, u64 record length, record,
//   and, in version 2 only, the image's connexion blocks until the end of the file:
//   u32 key length, key (UTF-8, 1..256 bytes), u64 data length, data.
// The connexion block "ostrine_collection" holds the image's analysis collection as a text
// keyed-value stream (the same bytes as a collection file). A file without blocks is written as
// version 1, so older readers still open it.
// Sequences (".irs") are read through CNorvalySqManager; radiometric TIFF (".tif", ".tiff")
// through libtiff.
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyLoadContext.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace tessaro {

class CNorvaly
{
public:
    // File type codes.
    enum FileType : int
    {
        TypeUnknown = 0,
        TypeImage = 1,         // ".irt" single image
        TypeSequence = 2,      // ".irs" sequence
        TypeTiff = 3,          // radiometric TIFF
        TypeImageStream = 4,   // analysed-image file (image record + document stream)
        TypeCalibration = 5,   // camera calibration files: not available on this platform
        TypeEmissivityMap = 6, // emissivity map, read as a picture of one layer (CNorvalyTypeCMap)
        // Not a file: cameras whose frame headers carry the marker flag (CThermo::FlagMarker), as the
        // simulated camera's do; Support tells whether the library reads that flag.
        TypeMarkedFrameCamera = 34,
    };
    // The version written for an image without connexion blocks, and the newest version read.
    static constexpr std::uint16_t ImageVersion = 1;
    static constexpr std::uint16_t ImageVersionWithBlocks = 2;
    // Largest single-image file read.
    static constexpr qint64 MaxImageFileBytes = qint64(512) * 1024 * 1024;
    // Connexion blocks: key and data, in file order.
    using ConnexionBlocks = std::vector<std::pair<QByteArray, QByteArray>>;

    static void Initialize();
    static void Terminate();
    static bool IsInitialized();
    // True when the library reads (and, except TIFF raw, writes) the type.
    static bool Support(int type);

    // Type of a file by its first bytes, or, when it cannot be read, of a path or key by its
    // extension ("irt", "image.irs", ...). TypeUnknown otherwise.
    static int GetType(const CString& pathOrKey);
    // Extension (without dot) of a type; empty for unknown.
    static CString GetTypeKey(int type);
    // Extensions (without dot) of the readable image and sequence files.
    static QStringList GetReadExtensions();
    // True when the path names a readable image or sequence, or an emissivity map of a whole image.
    static bool IsThermoPicture(const CString& path);

    // Loads the image (for a sequence: frame context.frameIndex). Throws CFileException /
    // CFormatException.
    static CThermoPtr LoadImage(const CString& path, const NorvalyLoadContext& context = {});
    // The same into an existing image; false with the error text on failure.
    static bool Load(CThermo& thermo, const CString& path, NorvalyLoadContext& context, CString* errorText,
                     int* errorCode);
    // Saves one image, the type chosen by the path's extension (".irt", ".tif"/".tiff"); with
    // `values` the stored correction parameters are those instead of the image's own. An ".irt"
    // keeps `blocks` (those with data) inside, written with the image in one go; a TIFF keeps none.
    // False with the error text on failure. Written through a temporary file and renamed.
    static bool Save(const CThermo& thermo, const CString& path, const CCorrectParameterSet* values,
                     CString& errorText, const ConnexionBlocks& blocks = {});
    // The ".irt" bytes of an image, and an image from them (throws CFormatException).
    static QByteArray EncodeImageFile(const CThermo& thermo);
    static CThermoPtr DecodeImageFile(const QByteArray& bytes, bool withVisual = true);

    // True when files of the path's type keep connexion blocks (".irt" and analysed-image files).
    static bool KeepsConnexions(const CString& path);
    // The connexion blocks of an ".irt" or analysed-image file (for the latter every block but the
    // image), in file order. Throws CFileException / CFormatException.
    static ConnexionBlocks ReadConnexionBlocks(const CString& path);
    // Replaces each block named in `changes` in such a file (adds it when missing; empty data
    // removes it); the image and the other blocks stay as they are. The file is written once,
    // through a temporary file that is renamed into place, so a failed write leaves the old file.
    // Throws CException.
    static void WriteConnexionBlocks(const CString& path, const ConnexionBlocks& changes);
};

} // namespace tessaro
