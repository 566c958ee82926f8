#pragma once
// CNotationsBriefcase: the folder of notation sets, one file per set named after the set with the
// extension "wdnotations" (".Default.wdnotations" is the set ".Default"). It lists and reads the
// sets, installs the sample sets once, and watches the folder: a set file that is changed, added
// or removed is reported by SetFilesChanged with the names of the sets concerned.
//
// The folder is "Notations" inside the data folder given at construction; it is created when
// missing. A set file that cannot be read counts as missing and is logged once (again only after
// it changed). User-interface thread only.
#include "platform/pellisk/CLegacyNotations.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace tessaro {

class CNotationsBriefcase : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kExtension = "wdnotations";
    static constexpr const char* kDefaultSet = ".Default";

    // dataFolder: the program's local data folder.
    explicit CNotationsBriefcase(const QString& dataFolder, QObject* parent = nullptr);
    ~CNotationsBriefcase() override;

    // The set folder; empty when it cannot be made.
    const QString& GetBriefcaseFolder() const { return m_folder; }
    // The names of the sets in the folder, sorted.
    QStringList GetSetNames() const;
    // The file of a set; empty when the name cannot name a file in the folder.
    QString GetSetPath(const QString& name) const;
    // A new copy of the set read from its file; null when it is missing or broken.
    std::unique_ptr<CLegacyNotations> LoadSet(const QString& name) const;
    // Writes a set file (atomic). False when the name is unusable or the write failed.
    bool SaveSet(const QString& name, const CLegacyNotations& notations) const;

    // Whether the sample sets have been installed into this folder before.
    bool IsNotationsInstalled() const;
    // Writes the sample sets that are not there yet and marks the folder installed. False when
    // the folder is unusable or a write failed.
    bool InstallNotations();

    // Compares the folder with what was seen last and reports the sets whose file changed, came
    // or went (the watcher calls it; tests call it directly).
    void CheckForChanges();

Q_SIGNALS:
    void SetFilesChanged(const QStringList& names);

private:
    struct Seen
    {
        qint64 size = 0;
        QDateTime modified;
        QByteArray digest; // of the content, for edits that keep size and time
        bool operator==(const Seen&) const = default;
    };
    std::map<QString, Seen> Scan() const;
    void WatchFiles();

    QString m_folder;
    std::map<QString, Seen> m_seen; // set name -> file state
    QFileSystemWatcher m_watcher;
    mutable QSet<QString> m_loggedBroken;
};

} // namespace tessaro
