/*
 * Keeps a settings file in memory as a tree of nodes, each an ordered list of entries with an
 * index by key. The constructors parse text into the tree through ReadBlock, lookups and changes
 * walk it by path, and Save writes it back through WriteBlock. The order of the list is the order
 * in the file, so changes must keep list and index in step. Parsing fills the nodes directly and
 * leaves the dirty flag unset; StoreValue sets it.
 */
#include "platform/dravune/SettingsProfileFile.h"

#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/OutsideFile.h"

#include <QFileInfo>

#include <string>
#include <unordered_map>
#include <vector>

namespace tessaro {

// One level of the profile: its values and sections in their order. A value and a section may
// share a key (they are told apart by kind).
struct SettingsProfileFile::Node
{
    // Either a value or a section: a non-null block marks a section, and value is then unused.
    struct Entry
    {
        CString key;
        SettingsProfileValue value;  // for a value
        std::unique_ptr<Node> block; // for a section
    };

    // Where a key's entry is: "=" or "{" (value or section) followed by the key.
    static std::string IndexKey(const CString& key, bool section)
    {
        // The prefix lets a value and a section of the same name sit side by side: "Set" is
        // indexed as "=Set" and "{Set".
        return (section ? "{" : "=") + key.str();
    }

    // The pointer goes into the entries vector, so it holds only until an entry is added or
    // removed.
    Entry* Find(const CString& key, bool section)
    {
        const auto found = index.find(IndexKey(key, section));
        return found == index.end() ? nullptr : &entries[found->second];
    }
    const Entry* Find(const CString& key, bool section) const
    {
        // Casting const away is harmless here because the other Find changes nothing.
        return const_cast<Node*>(this)->Find(key, section);
    }

    // Finds the section or appends an empty one. The returned node is held by pointer, so it stays
    // put when the entries vector grows.
    Node& Section(const CString& key)
    {
        if (Entry* entry = Find(key, true))
            return *entry->block;
        // The size before the push is the position the new entry will get, so the index must be
        // filled first.
        index.emplace(IndexKey(key, true), entries.size());
        entries.push_back({key, {}, std::make_unique<Node>()});
        return *entries.back().block;
    }

    // True when the stored value changed.
    bool Store(const CString& key, SettingsProfileValue value)
    {
        if (Entry* entry = Find(key, false)) {
            if (entry->value == value)
                return false;
            // Overwritten in place, so a changed value keeps its position in the file.
            entry->value = std::move(value);
            return true;
        }
        index.emplace(IndexKey(key, false), entries.size());
        entries.push_back({key, std::move(value), nullptr});
        return true;
    }

    // Removes a value only; a section of the same name stays, and so does a section left empty.
    bool Remove(const CString& key)
    {
        const auto found = index.find(IndexKey(key, false));
        if (found == index.end())
            return false;
        entries.erase(entries.begin() + std::ptrdiff_t(found->second));
        // Erasing shifts all later entries down, so the index is rebuilt. With A, B, C at 0, 1, 2,
        // removing B puts C at 1, where its old index entry would point past the end.
        index.clear();
        for (std::size_t i = 0; i < entries.size(); ++i)
            index.emplace(IndexKey(entries[i].key, entries[i].block != nullptr), i);
        return true;
    }

    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> index;
};

// Reads the records of the current block (or of the whole input at the top level) into node.
static void ReadBlock(IIStream& in, auto& node)
{
    // The node type is deduced because Node is private to the class and cannot be named in a free
    // function.
    CString key;
    while (in.ReadKey(key)) {
        SettingsProfileValue value;
        value.type = in.GetValueType();
        switch (value.type) {
        case StreamValueType::Block:
            in.EnterBlock();
            // A section that appears twice is merged into its first occurrence, since Section
            // returns the existing node.
            ReadBlock(in, node.Section(key));
            continue;
        case StreamValueType::Int:
            value.number = in.ReadInt();
            break;
        case StreamValueType::Double:
            value.real = in.ReadDbl();
            break;
        case StreamValueType::Bool:
            value.number = in.ReadBool() ? 1 : 0;
            break;
        case StreamValueType::String:
            value.bytes = in.ReadStr().str();
            break;
        case StreamValueType::Binary:
            value.bytes = in.ReadBin().toStdString();
            break;
        case StreamValueType::Typed:
            // ReadTyped also fills number with the tag, which WriteBlock needs to write the record
            // back.
            value.bytes = in.ReadTyped(value.number).toStdString();
            break;
        default:
            // A kind of a newer program: it cannot be kept.
            in.SkipValue();
            continue;
        }
        // For a repeated key, Store overwrites the earlier value in its first place.
        node.Store(key, std::move(value));
    }
}

static void WriteBlock(IOStream& out, const auto& node)
{
    // Mirrors ReadBlock: entries go out in list order, with nested sections written recursively
    // between BeginBlock and EndBlock.
    for (const auto& entry : node.entries) {
        if (entry.block) {
            out.BeginBlock(entry.key);
            WriteBlock(out, *entry.block);
            out.EndBlock();
            continue;
        }
        const SettingsProfileValue& value = entry.value;
        switch (value.type) {
        case StreamValueType::Int:
            out.WriteInt(entry.key, value.number);
            break;
        case StreamValueType::Double:
            out.WriteDbl(entry.key, value.real);
            break;
        case StreamValueType::Bool:
            out.WriteBool(entry.key, value.number != 0);
            break;
        case StreamValueType::String:
            out.WriteStr(entry.key, CString(value.bytes));
            break;
        case StreamValueType::Binary:
            out.WriteBin(entry.key, value.bytes.data(), value.bytes.size());
            break;
        case StreamValueType::Typed:
            // A typed record takes its key in a separate call, which must come just before the
            // value.
            out.WriteKey(entry.key);
            out.WriteTyped(value.number, value.bytes.data(), value.bytes.size());
            break;
        default:
            break;
        }
    }
}

SettingsProfileFile::SettingsProfileFile(const QString& path, bool mustExist)
    : m_path(path), m_root(std::make_unique<Node>())
{
    // A dangling link counts as present: reading it fails and names it.
    const QFileInfo info(path);
    // With mustExist set this test is skipped, so a missing file reaches ReadAll and fails there.
    if (!mustExist && !info.exists() && !info.isSymLink())
        return;
    Parse(OutsideFile::ReadAll(path, kMaxFileSize));
}

SettingsProfileFile::SettingsProfileFile(const QString& path, const QByteArray& data)
    : m_path(path), m_root(std::make_unique<Node>())
{
    Parse(data);
}

// Defined here, where Node is complete, because the unique_ptr to it must be able to delete it.
SettingsProfileFile::~SettingsProfileFile() = default;

void SettingsProfileFile::Parse(const QByteArray& data)
{
    CIStreamText in;
    in.OpenFromData(data, m_path);
    ReadBlock(in, *m_root);
}

QByteArray SettingsProfileFile::ToText() const
{
    COStreamText out;
    WriteBlock(out, *m_root);
    QByteArray text = QByteArray::fromStdString(out.GetString().str());
    text += '\n';
    return text;
}

void SettingsProfileFile::Save(AtomicFile::NewFile newFile)
{
    AtomicFile file(m_path, AtomicFile::Folder::Create, newFile);
    file.Write(ToText());
    file.Commit();
    // Reached only if writing and committing did not throw, so a failed save leaves the changes
    // marked as unsaved.
    m_dirty = false;
}

// Walks down one section per path name and answers nothing as soon as one is absent. The result is
// a copy, so later changes to the tree do not affect it.
std::optional<SettingsProfileValue> SettingsProfileFile::FindValue(const Path& path, const CString& key) const
{
    const Node* node = m_root.get();
    for (const CString& name : path) {
        const Node::Entry* section = node->Find(name, true);
        if (!section)
            return std::nullopt;
        node = section->block.get();
    }
    const Node::Entry* entry = node->Find(key, false);
    return entry ? std::optional(entry->value) : std::nullopt;
}

bool SettingsProfileFile::StoreValue(const Path& path, const CString& key,
                                     const std::optional<SettingsProfileValue>& value)
{
    // Removal walks with Find rather than Section, so deleting below an absent section does not
    // create it.
    if (!value) {
        Node* node = m_root.get();
        for (const CString& name : path) {
            Node::Entry* section = node->Find(name, true);
            if (!section)
                return false;
            node = section->block.get();
        }
        const bool removed = node->Remove(key);
        m_dirty = m_dirty || removed;
        return removed;
    }
    Node* node = m_root.get();
    // Storing creates the missing sections on the way: the path A, B on an empty profile makes A,
    // then B inside it.
    for (const CString& name : path)
        node = &node->Section(name);
    // Storing an equal value still answers true but leaves the profile clean, so it causes no
    // needless save.
    if (node->Store(key, *value))
        m_dirty = true;
    return true;
}

} // namespace tessaro
