#pragma once
// DocxPackage: the parts of a Word document (.docx, a zip archive) held in memory by their entry
// names. Templates are outside input, so reading is bounded: the archive's size, the number of
// entries, each entry's and the total unpacked size and the compression ratio are limited, and an
// entry is never read beyond the size it states. Entry names stay keys: nothing is ever written
// to a path made from one. XML parts are parsed without document type declarations or entities.
#include "platform/framework/CString.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <vector>

namespace pugi {
class xml_document;
}

namespace tessaro {

// The bounds a template read must stay within.
struct DocxPackageLimits
{
    std::int64_t archiveBytes = 64LL << 20; // the .docx file itself
    std::int64_t entries = 2000;            // entries in the archive
    std::int64_t entryBytes = 64LL << 20;   // unpacked size of one entry
    std::int64_t totalBytes = 256LL << 20;  // unpacked size of all entries
    std::int64_t ratio = 200;               // unpacked / packed, for entries above ratioFloor
    std::int64_t ratioFloor = 1LL << 20;
};

class DocxPackage
{
public:
    using Limits = DocxPackageLimits;

    // Reads an archive from memory; throws CReportError (InvalidArg, with a description) when it
    // is not a readable zip archive or breaks a limit.
    static DocxPackage Read(const QByteArray& archive, const Limits& limits = Limits());
    // Reads the file at path (at most the archive limit).
    static DocxPackage ReadFile(const CString& path, const Limits& limits = Limits());
    // The archive with every part, in the order the parts were first set ([Content_Types].xml
    // first). Throws CReportError on failure.
    QByteArray Write() const;

    bool Has(const CString& name) const { return m_parts.count(name) != 0; }
    // The part's bytes; throws CReportError (InvalidArg) when there is none.
    const QByteArray& Get(const CString& name) const;
    void Set(const CString& name, QByteArray bytes);
    const std::vector<CString>& GetNames() const { return m_order; }

    // Parses XML without DTD processing: a part with a document type declaration, or whose
    // elements nest deeper than NestingDepth's default limit, is refused. Throws CReportError
    // (InvalidArg) naming the part and, when given, the template's file.
    static void ParseXml(const QByteArray& bytes, const CString& partName, pugi::xml_document& document,
                         const CString& fileName = CString());
    static QByteArray SaveXml(const pugi::xml_document& document);

private:
    std::map<CString, QByteArray> m_parts;
    std::vector<CString> m_order;
};

} // namespace tessaro
