#pragma once
// The file filter of the export dialogs over a set of export kinds (1 PNG picture, 2 SVG drawing,
// 4 tab-separated table, 8 CSV table; the metafile kind 64 is drawn as SVG), in the "A|*.a||" form,
// with the kind the user chose last remembered in the profile ("CONFIG", "LastFileFilter"), and
// the export file dialog that asks for a path and gives the chosen kind. User-interface thread
// only.
#include "platform/framework/CString.h"

#include <vector>

class QWidget;

namespace tessaro {

class FileDialogFilter
{
public:
    struct Entry
    {
        int kind = 0;
        CString name;
        CString extension; // without the dot
    };

    explicit FileDialogFilter(int kinds);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // "Name (*.ext)|*.ext|...||".
    CString GetString() const;
    // The entry the user chose last (remembered kind), else the first; -1 without entries.
    int GetDefaultIndex() const;
    // Remembers the kind as the last chosen.
    static void RememberKind(int kind);
    // The kind of a file extension among the entries; 0 when none matches.
    int KindOfExtension(const CString& extension) const;

private:
    std::vector<Entry> m_entries;
};

FileDialogFilter MakeExportFileFilter(int kinds);
CString GetFileDialogFilterString(const FileDialogFilter& filter);

// The export file dialog: a path for one of the kinds (the extension of the chosen kind added when
// the name has none); false on Cancel.
bool AskExportFile(QWidget* parent, int kinds, CString& path, int& kind);

} // namespace tessaro
