#pragma once
// CLegacyNotations: the notations of one thermal image or one notation set. A tree of named
// entries (each with a text value and child entries) and the free note text of the image (the
// "edit value"). Names are unique among siblings and compared case-sensitively.
//
// Two layers are combined by Subtract and Overlay: an image keeps only what differs from the set
// it inherits (Subtract), and the editor shows the set with the image's entries laid over it
// (Overlay).
//
// Set files and the tree kept in analysis collections are outside input: LoadFromData parses the
// text format of README.md strictly, within the limits below, and a text that breaks a rule loads
// nothing. The model holds no widgets. User-interface thread only.
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tessaro {

class IIStream;
class IOStream;

struct CNotationEntry
{
    QString name;
    QString value;
    std::vector<CNotationEntry> children;

    // The child of that name, or null.
    CNotationEntry* FindChild(const QString& childName);
    const CNotationEntry* FindChild(const QString& childName) const;
    bool operator==(const CNotationEntry&) const = default;
};

class CLegacyNotations
{
public:
    // Limits of what a set file or a collection record may hold.
    static constexpr qsizetype kMaxDataSize = 1 << 20;
    static constexpr int kMaxEntries = 4096;
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxNameLength = 256;
    static constexpr int kMaxValueLength = 4096;

    CLegacyNotations() = default;

    // No entries and no note text.
    bool IsEmpty() const;
    bool operator==(const CLegacyNotations& other) const;

    // The top-level entries.
    const std::vector<CNotationEntry>& GetEntries() const { return m_root.children; }
    // The entry at the path of names, or null.
    const CNotationEntry* Find(const QStringList& path) const;
    // Sets the value of the entry at the path, creating missing entries on the way. False (and
    // nothing changed) when the notations are read-only or the path is empty or breaks a limit.
    bool SetValue(const QStringList& path, const QString& value);
    // Removes the entry at the path with its children. False when read-only or not there.
    bool Remove(const QStringList& path);

    // The free note text of the image.
    const CString& GetEditValue() const { return m_editValue; }
    void SetEditValue(const CString& text);

    // Read-only notations refuse SetValue and Remove (the edit value stays settable: the image's
    // note text is always the user's).
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Set by every change through SetValue, Remove and SetEditValue; cleared by ClearChanged.
    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

    // Drops every entry whose value equals the value of the same path in base and which keeps no
    // child of its own afterwards: what remains is what these notations add to base. The edit
    // value is not base's to take.
    void Subtract(const CLegacyNotations& base);
    // The base with the entries of top laid over it: top's values win, entries of either are kept
    // (base's order first, then what only top has). The edit value is top's.
    static CLegacyNotations Overlay(const CLegacyNotations& base, const CLegacyNotations& top);

    // The tree in the text format of README.md (the edit value is not part of it).
    QByteArray SaveToData() const;
    // Replaces the tree by the one in data. False (and nothing changed) when data break a rule.
    bool LoadFromData(const QByteArray& data);
    // Reads a set file; false when it is missing, too large or broken.
    bool LoadFromFile(const QString& path);
    // Writes a set file through the atomic file writer. Throws CFileException.
    void SaveToFile(const QString& path) const;

    // The record of the notations inside an analysis collection: a block holding "note" (the edit
    // value, read by older programs too) and, when there are entries, "tree" (the text format).
    void WriteRecord(IOStream& out, const char* key) const;
    // Reads such a block (the pending value of the stream). Unknown keys are skipped and a broken
    // tree counts as none (logged); a broken stream throws CFormatException, leaving these
    // notations unchanged.
    void ReadRecord(IIStream& in);

private:
    CNotationEntry m_root;
    CString m_editValue;
    bool m_readOnly = false;
    bool m_changed = false;
};

} // namespace tessaro
