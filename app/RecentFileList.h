#pragma once
// RecentFileList: the last things the user opened (eight at most), shown in the File menu as
// commands ID_FILE_MRU_FILE1 and following. An entry is either one path (a single image or a
// sequence file) or an image set: the images opened together as one sequence, kept as their
// folder and their file names (only images in the first image's folder are remembered).
//
// Stored in the profile section "Recent File List" as "File1" ... "File8". Each value is the
// entry's parts joined by ";" (a path, or the folder followed by the names); since Linux file
// names may hold ";" themselves, the parts are written with "%", ";" and control characters
// percent-encoded, and the section's "Format" value 2 says so. Lists written without that mark
// (plain ";"-joined text) are still read.
//
// Paths are compared exactly (case-sensitive). User-interface thread only.
#include "platform/framework/CString.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;

namespace tessaro {

class RecentFileList
{
public:
    static constexpr int DefaultSize = 8;
    static constexpr int MaxDisplayLength = 45;

    // Reads the list from the profile section.
    explicit RecentFileList(const CString& section = CString("Recent File List"), int size = DefaultSize);
    ~RecentFileList();
    RecentFileList(const RecentFileList&) = delete;
    RecentFileList& operator=(const RecentFileList&) = delete;

    // The number of entries (at most the size).
    int GetCount() const { return int(m_entries.size()); }
    int GetSize() const { return m_size; }

    // Puts one path at the top (made absolute); an equal entry moves up instead of being doubled.
    void Add(const CString& path);
    // Puts an image set at the top: the paths made absolute, those outside the first one's
    // folder skipped. One remaining path is kept as a set of one image.
    void AddImageSet(const QStringList& paths);
    // Removes the entry (nothing for an index outside the list).
    void Remove(int index);

    // Whether the entry is an image set (false outside the list).
    bool IsImageSetEntry(int index) const;
    // The entry's path (plain entries), or its images' paths (image sets); empty outside the list.
    CString GetPath(int index) const;
    QStringList GetImageSetPaths(int index) const;
    // The entry's parts: its path, or its folder followed by the file names.
    QStringList GetParts(int index) const;
    // The entry as the user reads it: its parts with blanks between them.
    CString GetEntryText(int index) const;

    // The shown name: the path shortened to MaxDisplayLength characters (only the file name when it
    // lies in `currentFolder`); an image set shows its first image's name followed by ",...[n]".
    CString GetDisplayName(int index, const QString& currentFolder = QString()) const;

    // Shows the entries in every menu that holds `first` (the action of ID_FILE_MRU_FILE1): the first
    // entry on it, the others on actions added after it (which carry the following command ids).
    // Without entries `first` shows "Recent File" and is disabled.
    void UpdateMenu(QAction& first);

    // Reads the entries from the profile again, and writes them (both done by the list itself).
    void ReadList();
    bool WriteList() const;

private:
    void InsertAtTop(QStringList parts);

    CString m_section;
    int m_size;
    std::vector<QStringList> m_entries;
    std::vector<QPointer<QAction>> m_menuActions; // actions added after the first one
};

} // namespace tessaro
