#pragma once
// SettingsProfileFile: a settings profile kept in a file of the keyed-value text stream
// (StreamTextFormat.h: versioned UTF-8 text). Every section is a block named after it, nested
// sections are nested blocks, and values are records of their own kind:
//
//   calvetro-stream 1
//   Project {
//     MasterProject s "plant"
//   }
//   ThermoProbeGlobalParams {
//     SwitchCapacity_0 d 1.5
//   }
//
// What the program does not know survives: sections, keys and values of every kind are kept in
// the order they were read and written back by Save. A key repeated within a section keeps its
// first place and its last value.
//
// The file is outside input: it is read through OutsideFile with a size cap (kMaxFileSize), and a
// broken file fails the constructor with an error naming the file and the place (line) of the
// fault. Save writes the whole file at once through AtomicFile, so a failed save leaves the old
// file as it was and the profile still dirty.
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/SettingsProfile.h"

#include <QString>

#include <memory>

namespace tessaro {

class SettingsProfileFile : public SettingsProfile
{
public:
    // Largest file read (bytes); a larger one is refused as broken.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // Reads the file. A missing file gives an empty profile unless mustExist is set. Throws
    // CFileException (the file cannot be read, is not a regular file or too large) or
    // CFormatException (its content is broken; the message names the file and the line).
    explicit SettingsProfileFile(const QString& path, bool mustExist = false);
    // Reads the data as the content of a file named path (nothing is read from disk).
    SettingsProfileFile(const QString& path, const QByteArray& data);
    ~SettingsProfileFile() override;

    SettingsProfileFile(const SettingsProfileFile&) = delete;
    SettingsProfileFile& operator=(const SettingsProfileFile&) = delete;

    const QString& GetPath() const { return m_path; }
    // Whether something changed since the file was read or last saved.
    bool IsDirty() const { return m_dirty; }

    // Writes the whole profile to its file (a new file gets the given permissions; an existing
    // one keeps its own) and clears the dirty flag. Throws CFileException; the file and the flag
    // then stay as they were.
    void Save(AtomicFile::NewFile newFile = AtomicFile::NewFile::Shared);
    // The profile as the text of its file.
    QByteArray ToText() const;

    std::optional<SettingsProfileValue> FindValue(const Path& path, const CString& key) const override;
    bool StoreValue(const Path& path, const CString& key,
                    const std::optional<SettingsProfileValue>& value) override;

private:
    struct Node;

    void Parse(const QByteArray& data);

    QString m_path;
    std::unique_ptr<Node> m_root;
    bool m_dirty = false;
};

} // namespace tessaro
