#pragma once
// NotationsBriefcase: the program's notation sets and which one each image folder uses. It keeps
// the folder of set files (CNotationsBriefcase) inside the local data folder "Calvetro LD", the
// list of selected sets per folder (SelectedNotationsList, "selected_notations.list" there) and
// the sets read so far.
//
// Loaded sets are shared: a caller may keep one while the briefcase drops or re-reads it (a
// re-read replaces the briefcase's entry, never the object a caller holds). A set file that is
// changed, added or removed drops its loaded copy and tells the listeners. The list is written
// on every selection, so a crash loses no choice.
//
// The main frame keeps one briefcase from its first use until it is destroyed
// (CMainFrame::GetNotationsBriefcase). User-interface thread only.
#include "app/MainFrameCompanions.h"
#include "app/SelectedNotationsList.h"
#include "platform/dravune/EventSource.h"
#include "platform/pellisk/CLegacyNotations.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QWidget;

namespace tessaro {

class CNotationsBriefcase;

class NotationsBriefcaseEventSink
{
public:
    virtual ~NotationsBriefcaseEventSink() = default;
    // The selection of a folder changed or set files changed.
    virtual void OnBriefcaseChanged() = 0;
};

class NotationsBriefcase : public QObject, public EventSourceT<NotationsBriefcaseEventSink>
{
    Q_OBJECT
public:
    // The name answered when no set can be found.
    static constexpr const char* kNoSetName = "---";

    // dataFolder: the local data folder holding the list and the set folder.
    explicit NotationsBriefcase(const QString& dataFolder);
    ~NotationsBriefcase() override;

    // The local data folder of the program ("Calvetro LD" in the user's data folder), created
    // when missing; empty when it cannot be.
    static QString GetLocalDataFolder();

    // The active set of an image: the set selected for its folder, else ".Default", else the
    // empty notations; setName (when given) receives the set's name or "---". Never null.
    std::shared_ptr<const CLegacyNotations> GetSelectedNotations(const QString& imagePath,
                                                                 QString* setName = nullptr);
    // A new, read-only copy of the image's active set with the set's own entries subtracted: the
    // starting notations of an image.
    std::unique_ptr<CLegacyNotations> CreateNotationsFor(const QString& imagePath);
    // Stores the set for the image's folder, writes the list and tells the listeners.
    void SelectNotations(const QString& imagePath, const QString& setName);
    // Runs the dialog that shows and changes the image's set.
    void ShowActiveNotationsDialog(const QString& imagePath, QWidget* parent);

    // Writes the sample sets once per briefcase folder.
    void InstallNotationsOnce();

    CNotationsBriefcase& GetBriefcase() { return *m_briefcase; }
    const SelectedNotationsList& GetList() const { return m_list; }
    // Whether a set of that name is loaded now.
    bool IsLoaded(const QString& setName) const { return m_loaded.contains(setName); }

    // The set files named changed: their loaded copies go and the listeners are told.
    void OnSetFilesChanged(const QStringList& names);

private:
    // The set read from its file, stored under its name (replacing a loaded entry); null when
    // it cannot be read.
    std::shared_ptr<const CLegacyNotations> LoadSet(const QString& name);
    void NotifyChanged();

    std::unique_ptr<CNotationsBriefcase> m_briefcase;
    SelectedNotationsList m_list;
    const std::shared_ptr<const CLegacyNotations> m_empty;
    std::map<QString, std::shared_ptr<const CLegacyNotations>> m_loaded;
};

// Keeps the main frame's briefcase: made with the main frame (a companion), the briefcase itself
// on first use. While a holder lives it is the one CMainFrame::GetNotationsBriefcase answers
// (tests make their own over a folder of theirs).
class NotationsBriefcaseHolder : public MainFrameCompanion
{
public:
    // dataFolder: the local data folder; empty for the program's own (GetLocalDataFolder).
    explicit NotationsBriefcaseHolder(QString dataFolder = QString());
    ~NotationsBriefcaseHolder() override;
    NotationsBriefcaseHolder(const NotationsBriefcaseHolder&) = delete;
    NotationsBriefcaseHolder& operator=(const NotationsBriefcaseHolder&) = delete;

    // The holder that lives now (the last made), or null.
    static NotationsBriefcaseHolder* GetCurrent();
    // The briefcase, made on the first call; null when there is no local data folder.
    NotationsBriefcase* Get();

private:
    QString m_dataFolder;
    std::unique_ptr<NotationsBriefcase> m_briefcase;
    NotationsBriefcaseHolder* m_previous = nullptr;
};

} // namespace tessaro
