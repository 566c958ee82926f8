/*
 * Turns a zip archive into a map of named parts and back, and single parts from bytes into pugixml
 * documents and back. ReadFile loads a file and hands it to Read, which tests an entry's stated
 * sizes before unpacking it and stores it through Set; Write packs the parts in the order Set
 * recorded. ParseXml and SaveXml touch no package, so a changed part must be saved and put back
 * with Set before Write. Failures are thrown as CReportError.
 */
#include "platform/quillet/DocxPackage.h"

#include "platform/dravune/NestingDepth.h"
#include "platform/dravune/OutsideFile.h"
#include "platform/quillet/CReportError.h"

#include <pugixml.hpp>
#include <zip.h>

#include <memory>
#include <sstream>

namespace tessaro {

namespace {

[[noreturn]] void Refuse(const CString& description)
{
    throw CReportError(CReportError::InvalidArg, description);
}

// zip_discard closes without writing, which suits an archive that was only read, and frees the
// source the archive took over.
struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct SourceFreer
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

const char* const ContentTypesName = "[Content_Types].xml";

// Whether the nodes below root nest within depth's limit, measured with a loop (pugixml parses
// any depth without recursion). Parts that pass may be walked by code that recurses.
bool NestsWithin(const pugi::xml_node& root, NestingDepth& depth)
{
    // Each step down is one Enter and each step up one Leave, while moving to a sibling changes
    // nothing: an element with two empty children counts two levels, not three. Text is a node as
    // well and so counts as a level below its element.
    pugi::xml_node node = root.first_child();
    if (!node)
        return true;
    if (!depth.Enter())
        return false;
    for (;;) {
        if (const pugi::xml_node child = node.first_child()) {
            if (!depth.Enter())
                return false;
            node = child;
            continue;
        }
        // Climbs until an ancestor has a next sibling. On reaching root as many levels have been
        // left as were entered.
        while (!node.next_sibling()) {
            node = node.parent();
            depth.Leave();
            if (node == root)
                return true;
        }
        node = node.next_sibling();
    }
}

} // namespace

DocxPackage DocxPackage::Read(const QByteArray& archive, const Limits& limits)
{
    if (archive.size() > limits.archiveBytes)
        Refuse("The template is larger than a template may be.");
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller: libzip reads straight from archive, which must stay
    // unchanged as long as zip is open.
    zip_source_t* source =
        zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        Refuse("The template cannot be read.");
    }
    std::unique_ptr<zip_t, ArchiveCloser> zip(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!zip) {
        // zip_open_from_source takes the source over only when it succeeds, so after a failure it
        // must be freed here.
        zip_source_free(source);
        Refuse("The template is not a Word document (.docx).");
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0 || count > limits.entries)
        Refuse("The template holds more parts than a template may have.");

    DocxPackage package;
    std::int64_t total = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
            Refuse("A part of the template cannot be read.");
        const CString name(stat.name);
        if (name.IsEmpty() || name.Right(1) == "/")
            continue; // folders carry no content
        const auto size = std::int64_t(stat.size);
        // Tested before memory is taken for the entry; total counts those already stored. With the
        // default limits four entries of 64 MiB reach the 256 MiB, and one further byte is
        // refused.
        if (size > limits.entryBytes || total + size > limits.totalBytes)
            Refuse("A part of the template is larger than a template may be.");
        // With the default limits an entry of 2 MiB (2097152 bytes) must take at least 10486
        // packed bytes, since 10485 times 200 is only 2097000. Entries up to ratioFloor are
        // exempt, as a short repetitive part can pack that densely.
        if (size > limits.ratioFloor && size > std::int64_t(stat.comp_size) * limits.ratio)
            Refuse("A part of the template is packed more densely than a document can be.");
        // Set would silently replace the first part's bytes, so a second one of the same name has
        // to be caught before it.
        if (package.Has(name))
            Refuse("The template holds a part twice.");
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), zip_uint64_t(index), 0));
        if (!file)
            Refuse("A part of the template cannot be unpacked.");
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        std::int64_t done = 0;
        // zip_fread may give fewer bytes than asked for, hence the loop; 0 or less before the
        // stated size is reached means the data ends early or cannot be read.
        while (done < size) {
            const zip_int64_t got = zip_fread(file.get(), bytes.data() + done, zip_uint64_t(size - done));
            if (got <= 0)
                Refuse("A part of the template is damaged.");
            done += got;
        }
        // Asks for one byte past the stated size, which must give 0. A negative answer, an error
        // at the end of the data, is refused as well.
        char extra = 0;
        if (zip_fread(file.get(), &extra, 1) != 0)
            Refuse("A part of the template is longer than it states.");
        total += size;
        package.Set(name, std::move(bytes));
    }
    return package;
}

DocxPackage DocxPackage::ReadFile(const CString& path, const Limits& limits)
{
    QByteArray archive;
    QString reason;
    if (!OutsideFile::TryReadAll(path.toQString(), limits.archiveBytes, archive, &reason))
        throw CReportError(CReportError::Fail, "The template cannot be read: " + CString(reason));
    return Read(archive, limits);
}

QByteArray DocxPackage::Write() const
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> target(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!target)
        throw CReportError(CReportError::OutOfMemory);
    // The archive must not free the target on close: its bytes are read afterwards.
    zip_source_keep(target.get());
    // target keeps one reference and the archive takes the other when it opens. zip_close or
    // zip_discard gives up the archive's; when opening fails, it is freed by hand.
    zip_t* zip = zip_open_from_source(target.get(), ZIP_TRUNCATE, nullptr);
    if (!zip) {
        zip_source_free(target.get());
        throw CReportError(CReportError::Fail, "The report cannot be packed.");
    }
    std::vector<CString> order = m_order;
    std::stable_partition(order.begin(), order.end(),
                          [](const CString& name) { return name == ContentTypesName; });
    for (const CString& name : order) {
        const QByteArray& bytes = m_parts.at(name);
        // The bytes are not copied, and libzip reads them only in zip_close, so m_parts must not
        // change before that.
        zip_source_t* part = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // The archive owns the part only once zip_file_add has succeeded; until then it is freed
        // here.
        if (!part || zip_file_add(zip, name.GetString(), part, ZIP_FL_ENC_UTF_8) < 0) {
            if (part)
                zip_source_free(part);
            zip_discard(zip);
            throw CReportError(CReportError::Fail, "The report cannot be packed.");
        }
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw CReportError(CReportError::Fail, "The report cannot be packed.");
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target.get(), &stat) != 0 || zip_source_open(target.get()) != 0)
        throw CReportError(CReportError::Fail, "The report cannot be packed.");
    QByteArray out(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(target.get(), out.data(), stat.size);
    zip_source_close(target.get());
    if (got != zip_int64_t(stat.size))
        throw CReportError(CReportError::Fail, "The report cannot be packed.");
    return out;
}

// The reference points into the map: it outlives later Set calls for other names, but shows the
// new bytes after a Set for the same name.
const QByteArray& DocxPackage::Get(const CString& name) const
{
    const auto found = m_parts.find(name);
    if (found == m_parts.end())
        Refuse("The template has no part " + name + ".");
    return found->second;
}

void DocxPackage::Set(const CString& name, QByteArray bytes)
{
    // A replaced part keeps its place in m_order. So a name stands there once, and Write finds
    // each of them in m_parts.
    const auto [place, added] = m_parts.insert_or_assign(name, std::move(bytes));
    if (added)
        m_order.push_back(name);
}

void DocxPackage::ParseXml(const QByteArray& bytes, const CString& partName, pugi::xml_document& document,
                           const CString& fileName)
{
    const CString part =
        "The part " + partName + " of the template" + (fileName.IsEmpty() ? CString() : " " + fileName);
    // Document type declarations are where entity definitions live; a document part never needs
    // one, so any is refused rather than skipped.
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.constData(), size_t(bytes.size()),
                                                               pugi::parse_default | pugi::parse_doctype);
    if (!parsed)
        Refuse(part + " is not well-formed XML.");
    // The parse_doctype flag keeps the declaration as a node; without it pugixml would skip the
    // declaration and this loop would find nothing.
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype)
            Refuse(part + " declares a document type.");
    }
    if (!document.document_element())
        Refuse(part + " is empty.");
    NestingDepth depth;
    if (!NestsWithin(document, depth))
        Refuse(
            FormatString("%s nests its elements deeper than %d levels.", part.GetString(), depth.GetLimit()));
}

QByteArray DocxPackage::SaveXml(const pugi::xml_document& document)
{
    std::ostringstream out;
    // Raw output adds no line breaks or indentation between the elements. ParseXml does not keep
    // the XML declaration, so save writes one of its own.
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace tessaro
