#pragma once
// What describes the product: its names, as start-up, the event log, the help and the recording
// folders use them, and the program version. One object, read everywhere through GetProductInfo().
#include "platform/framework/CString.h"

#include <cstdint>

namespace tessaro {

struct ProductInfo
{
    CString companyName;         // folder of the company below the user's data and config folders
    CString productName;         // folder of the product below the company's folder
    CString displayName;         // the name users see: company and product
    CString keyName;             // key of the application profile, sub-folder of the help files
    CString profileName;         // name of the application profile (per instance, see ProgramMultiInstance)
    CString documentsFolderName; // the product's folder in the user's documents folder
    CString helpFileName;        // base name of the help file
    CString homePage;            // the product's web address, as the report library shows it
    std::int32_t brandingValue = 0; // branding handed to the image library
};

// The product of this program.
const ProductInfo& GetProductInfo();

// Sets the organisation and application names of the Qt application from the product, so that
// every per-user folder (data, config, logs) lies below <company>/<product>. Call once, right after
// the QApplication is made and before any folder is asked for.
void ApplyProductNamesToApplication(const ProductInfo& product = GetProductInfo());

// The program version, packed: major in the top byte, minor in the next, build in the low 16 bits.
constexpr std::uint32_t PROGRAM_VERSION = 0x07060019;
static_assert(PROGRAM_VERSION >> 24 == CALVETRO_VERSION_MAJOR &&
                  ((PROGRAM_VERSION >> 16) & 0xFF) == CALVETRO_VERSION_MINOR &&
                  (PROGRAM_VERSION & 0xFFFF) == CALVETRO_VERSION_PATCH,
              "the packed version must match the project version");

// The version as "%u.%u.%u" ("7.6.25").
CString FormatProgramVersion(std::uint32_t packedVersion = PROGRAM_VERSION);

} // namespace tessaro
