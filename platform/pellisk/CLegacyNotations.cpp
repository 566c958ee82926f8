/*
 * Keeps a tree of named text entries and one free note text, and turns the tree into JSON and
 * back. The entries hang below an unnamed root, from which paths of names are followed. Loading
 * runs from bytes to a parsed object to a recursive reader that fills a fresh root, and this
 * replaces the current one only after the whole text has passed. Layers are subtracted and
 * overlaid by recursive walks that match children by name. A stream record carries the same JSON
 * as a string beside the note.
 */
#include "platform/pellisk/CLegacyNotations.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/NestingDepth.h"
#include "platform/dravune/OutsideFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace tessaro {

namespace {

constexpr const char* kFormatKey = "calvetro-notations";
constexpr int kFormatVersion = 1;
constexpr const char* kEntriesKey = "entries";
constexpr const char* kNameKey = "name";
constexpr const char* kValueKey = "value";
constexpr const char* kTreeKey = "tree";
constexpr const char* kNoteKey = "note";

// The length counts UTF-16 units, so a character outside the basic plane uses two of the 256.
// Control characters such as tab and line feed are refused.
bool IsValidName(const QString& name)
{
    if (name.isEmpty() || name.size() > CLegacyNotations::kMaxNameLength)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar ch) { return ch.category() == QChar::Other_Control; });
}

// Reads the "entries" array of a parsed object into children; false when any rule is broken. Each
// array nested in an entry is one level of depth.
bool ReadEntries(const QJsonObject& object, std::vector<CNotationEntry>& children, NestingDepth& depth,
                 int& count)
{
    const auto found = object.constFind(QLatin1String(kEntriesKey));
    // An entry without the array is a leaf; it returns before a level is taken and so costs no
    // depth.
    if (found == object.constEnd())
        return true;
    const NestingDepth::Level level(depth);
    if (!found->isArray() || !level.Valid())
        return false;
    const QJsonArray array = found->toArray();
    QSet<QString> names;
    for (const QJsonValue& item : array) {
        // The count is shared by all recursive calls and so covers the whole tree, not one array:
        // entry 4096 passes, entry 4097 fails.
        if (!item.isObject() || ++count > CLegacyNotations::kMaxEntries)
            return false;
        const QJsonObject entry = item.toObject();
        // An unknown key fails the load; WriteEntries writes just these three, so anything else
        // would be lost on the next save.
        for (auto key = entry.constBegin(); key != entry.constEnd(); ++key)
            if (key.key() != QLatin1String(kNameKey) && key.key() != QLatin1String(kValueKey) &&
                key.key() != QLatin1String(kEntriesKey))
                return false;
        const QJsonValue name = entry.value(QLatin1String(kNameKey));
        const QJsonValue value = entry.value(QLatin1String(kValueKey));
        if (!name.isString() || !IsValidName(name.toString()))
            return false;
        // A missing value is allowed and reads as empty text, because WriteEntries leaves empty
        // values out.
        if (!value.isUndefined() &&
            (!value.isString() || value.toString().size() > CLegacyNotations::kMaxValueLength))
            return false;
        CNotationEntry child{name.toString(), value.toString(), {}};
        // FindChild returns the first match, so a second sibling of the same name could not be
        // reached by any path.
        if (names.contains(child.name))
            return false;
        names.insert(child.name);
        // On failure the list may be partly filled, so the caller must discard it.
        if (!ReadEntries(entry, child.children, depth, count))
            return false;
        children.push_back(std::move(child));
    }
    return true;
}

QJsonArray WriteEntries(const std::vector<CNotationEntry>& children)
{
    QJsonArray array;
    for (const CNotationEntry& child : children) {
        QJsonObject entry;
        entry.insert(QLatin1String(kNameKey), child.name);
        if (!child.value.isEmpty())
            entry.insert(QLatin1String(kValueKey), child.value);
        if (!child.children.empty())
            entry.insert(QLatin1String(kEntriesKey), WriteEntries(child.children));
        array.append(entry);
    }
    return array;
}

// The entry passed in is not counted itself, so for the root the result compares directly with
// kMaxEntries.
int CountEntries(const CNotationEntry& entry)
{
    int count = 0;
    for (const CNotationEntry& child : entry.children)
        count += 1 + CountEntries(child);
    return count;
}

// Drops from entry what base already says; true when nothing of entry remains.
bool SubtractEntry(CNotationEntry& entry, const CNotationEntry* base)
{
    // Children are reduced first, since an entry can go only when none of them is left. With A=1
    // and A/B=2 in base, and A=1 and A/B=3 here, B stays because 3 differs from 2, and A stays as
    // the way to B although its value is equal.
    std::erase_if(entry.children, [base](CNotationEntry& child) {
        return SubtractEntry(child, base ? base->FindChild(child.name) : nullptr);
    });
    return base && entry.children.empty() && entry.value == base->value;
}

void OverlayEntry(CNotationEntry& into, const CNotationEntry& top)
{
    // An empty value in top means that it has nothing to say here, so the value below shows
    // through; an overlay cannot blank a value.
    if (!top.value.isEmpty())
        into.value = top.value;
    for (const CNotationEntry& child : top.children) {
        if (CNotationEntry* existing = into.FindChild(child.name))
            OverlayEntry(*existing, child);
        else
            into.children.push_back(child);
    }
}

} // namespace

CNotationEntry* CNotationEntry::FindChild(const QString& childName)
{
    const auto found =
        std::find_if(children.begin(), children.end(),
                     [&childName](const CNotationEntry& child) { return child.name == childName; });
    // The pointer leads into the vector and holds only until a sibling is added or removed.
    return found == children.end() ? nullptr : &*found;
}

const CNotationEntry* CNotationEntry::FindChild(const QString& childName) const
{
    return const_cast<CNotationEntry*>(this)->FindChild(childName);
}

bool CLegacyNotations::IsEmpty() const
{
    return m_root.children.empty() && m_editValue.IsEmpty();
}

bool CLegacyNotations::operator==(const CLegacyNotations& other) const
{
    // The read-only and changed flags do not take part in the comparison.
    return m_root == other.m_root && m_editValue == other.m_editValue;
}

const CNotationEntry* CLegacyNotations::Find(const QStringList& path) const
{
    const CNotationEntry* entry = &m_root;
    for (const QString& name : path)
        if (!(entry = entry->FindChild(name)))
            return nullptr;
    // The empty path would give the unnamed root, which is kept from callers.
    return path.isEmpty() ? nullptr : entry;
}

bool CLegacyNotations::SetValue(const QStringList& path, const QString& value)
{
    // All checks come before the first entry is created, so a refused call leaves no half-built
    // path behind.
    if (m_readOnly || path.isEmpty() || path.size() > kMaxDepth || value.size() > kMaxValueLength)
        return false;
    if (!std::all_of(path.begin(), path.end(), IsValidName))
        return false;
    // Once a name is not found, walk stays null and the other names are skipped. The full path
    // length then stands for the number of new entries: with 4094 entries and a path of three
    // names, 4094 + 3 exceeds 4096 and the call is refused.
    int missing = 0;
    const CNotationEntry* walk = &m_root;
    for (const QString& name : path)
        if (walk && !(walk = walk->FindChild(name)))
            missing = int(path.size()); // an upper bound is enough for the limit
    if (missing && CountEntries(m_root) + missing > kMaxEntries)
        return false;
    CNotationEntry* entry = &m_root;
    for (const QString& name : path) {
        CNotationEntry* child = entry->FindChild(name);
        if (!child) {
            entry->children.push_back(CNotationEntry{name, QString(), {}});
            // The address is taken after push_back, which may move the siblings. The entry itself
            // lies in its parent's vector, which is not touched here.
            child = &entry->children.back();
        }
        entry = child;
    }
    // A new entry starts with an empty value, so setting an empty text on it would look like no
    // change without the test of missing.
    if (entry->value != value || missing) {
        entry->value = value;
        m_changed = true;
    }
    return true;
}

bool CLegacyNotations::Remove(const QStringList& path)
{
    if (m_readOnly || path.isEmpty())
        return false;
    CNotationEntry* parent = &m_root;
    // Stops one name short to reach the parent: for A/B/C it walks A and B, and C is then erased
    // from B's children.
    for (qsizetype i = 0; i + 1 < path.size(); ++i)
        if (!(parent = parent->FindChild(path[i])))
            return false;
    const auto erased = std::erase_if(
        parent->children, [&path](const CNotationEntry& child) { return child.name == path.back(); });
    if (erased)
        m_changed = true;
    return erased != 0;
}

void CLegacyNotations::SetEditValue(const CString& text)
{
    if (m_editValue == text)
        return;
    m_editValue = text;
    m_changed = true;
}

void CLegacyNotations::Subtract(const CLegacyNotations& base)
{
    // The result for the root is ignored, as the root itself is never dropped. The changed flag is
    // left as it is.
    SubtractEntry(m_root, &base.m_root);
}

CLegacyNotations CLegacyNotations::Overlay(const CLegacyNotations& base, const CLegacyNotations& top)
{
    // A fresh object, so the result is neither read-only nor marked changed, whatever the two
    // layers are.
    CLegacyNotations result;
    result.m_root = base.m_root;
    OverlayEntry(result.m_root, top.m_root);
    result.m_editValue = top.m_editValue;
    return result;
}

QByteArray CLegacyNotations::SaveToData() const
{
    QJsonObject object;
    object.insert(QLatin1String(kFormatKey), kFormatVersion);
    object.insert(QLatin1String(kEntriesKey), WriteEntries(m_root.children));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool CLegacyNotations::LoadFromData(const QByteArray& data)
{
    // The limit of 1048576 bytes is checked before the parser does any work on the text.
    if (data.size() > kMaxDataSize)
        return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto key = object.constBegin(); key != object.constEnd(); ++key)
        if (key.key() != QLatin1String(kFormatKey) && key.key() != QLatin1String(kEntriesKey))
            return false;
    const QJsonValue version = object.value(QLatin1String(kFormatKey));
    // Compared as a double, so 1 and 1.0 pass, while 1.5 and the text "1" are refused.
    if (!version.isDouble() || version.toDouble() != kFormatVersion)
        return false;
    CNotationEntry root;
    int count = 0;
    NestingDepth depth(kMaxDepth);
    if (!ReadEntries(object, root.children, depth, count))
        return false;
    // Nothing of this object has changed up to here. The read-only flag is not consulted: it
    // guards single edits, not loading.
    m_root = std::move(root);
    m_changed = true;
    return true;
}

bool CLegacyNotations::LoadFromFile(const QString& path)
{
    QByteArray data;
    return OutsideFile::TryReadAll(path, kMaxDataSize, data) && LoadFromData(data);
}

void CLegacyNotations::SaveToFile(const QString& path) const
{
    // Saving does not reset the changed flag; that takes a call of ClearChanged.
    AtomicFile::WriteAll(path, SaveToData(), AtomicFile::Folder::MustExist);
}

void CLegacyNotations::WriteRecord(IOStream& out, const char* key) const
{
    out.BeginBlock(CString(key));
    // The note is written even when empty, the tree only when it has entries.
    out.WriteStr(kNoteKey, m_editValue);
    if (!m_root.children.empty())
        out.WriteStr(kTreeKey, CString(SaveToData().toStdString()));
    out.EndBlock();
}

void CLegacyNotations::ReadRecord(IIStream& in)
{
    // Everything is read into a local object, so an exception from the stream leaves this one as
    // it was.
    CLegacyNotations read;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == kNoteKey) {
            read.m_editValue = in.ReadStr();
        } else if (key == kTreeKey) {
            const CString tree = in.ReadStr();
            // A broken tree counts as none: the rest of the record (and of the collection) stays.
            if (!read.LoadFromData(QByteArray::fromStdString(tree.str())))
                qWarning("A notation tree in an analysis collection is broken and is left out");
        } else {
            in.SkipValue();
        }
    }
    // Only the tree and the note are taken over; the read-only flag of this object stays.
    m_root = std::move(read.m_root);
    m_editValue = read.m_editValue;
    m_changed = true;
}

} // namespace tessaro
