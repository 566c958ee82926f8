/*
 * Turns a bit set of export kinds into the choices of a save dialog and the user's answer back
 * into one kind. The constructor picks the entries, and their order fixes the order of the filter
 * texts and the meaning of each index. AskExportFile builds the dialog from them, settles the
 * final name and kind, and stores the chosen filter in the profile so that the next dialog starts
 * with it.
 */
#include "diagrams/ExportFileFilter.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tessaro {

namespace {
constexpr const char* kSection = "CONFIG";
constexpr const char* kKey = "LastFileFilter";
} // namespace

FileDialogFilter::FileDialogFilter(int kinds)
{
    struct Known
    {
        int kind;
        const char* key;
        const char* name;
        const char* extension;
    };
    // Entries are offered in this order, whatever the caller's bits. Each kind is a single bit, so
    // 9 gives PNG and CSV.
    static const Known known[] = {
        {1, "CV0451", "PNG picture", "png"},
        {2, "CV0452", "SVG drawing", "svg"},
        {4, "CV0453", "Text table, tab-separated", "txt"},
        {8, "CV0454", "CSV table", "csv"},
    };
    // The metafile kind is written as an SVG drawing here: offered once as the drawing.
    if (kinds & 64)
        kinds |= 2;
    for (const Known& entry : known)
        if (kinds & entry.kind)
            m_entries.push_back({entry.kind, TranslateText(entry.key, entry.name), entry.extension});
}

CString FileDialogFilter::GetString() const
{
    // PNG and CSV with untranslated names give "PNG picture (*.png)|*.png|CSV table
    // (*.csv)|*.csv||".
    CString text;
    for (const Entry& entry : m_entries)
        text += entry.name + " (*." + entry.extension + ")|*." + entry.extension + "|";
    return text + "|";
}

int FileDialogFilter::GetDefaultIndex() const
{
    if (m_entries.empty())
        return -1;
    // The default 0 matches no entry, so a first run falls through to the first one. So does a
    // remembered kind that this dialog doesn't offer.
    const int last = WinAppRegistry(kSection).GetInt(kKey, 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].kind == last)
            return int(i);
    return 0;
}

void FileDialogFilter::RememberKind(int kind)
{
    // The kind is stored rather than the index, because an index depends on the set offered: CSV
    // is 1 beside PNG alone but 3 among all four.
    WinAppRegistry(kSection).SetInt(kKey, kind);
}

int FileDialogFilter::KindOfExtension(const CString& extension) const
{
    for (const Entry& entry : m_entries)
        if (entry.extension.CompareNoCase(extension) == 0)
            return entry.kind;
    return 0;
}

FileDialogFilter MakeExportFileFilter(int kinds)
{
    return FileDialogFilter(kinds);
}

CString GetFileDialogFilterString(const FileDialogFilter& filter)
{
    return filter.GetString();
}

bool AskExportFile(QWidget* parent, int kinds, CString& path, int& kind)
{
    const FileDialogFilter filter = MakeExportFileFilter(kinds);
    if (filter.GetEntries().empty())
        return false;
    QStringList names;
    for (const auto& entry : filter.GetEntries())
        names << QString("%1 (*.%2)").arg(entry.name.toQString(), entry.extension.toQString());
    QFileDialog dialog(parent, TranslateText("M0138", "Export").toQString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(names);
    dialog.selectNameFilter(names.value(filter.GetDefaultIndex()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The names run parallel to the entries, so a position in one is valid in the other. A filter
    // that isn't found gives -1, which is taken as the first entry.
    const int index = int(names.indexOf(dialog.selectedNameFilter()));
    const auto& entry = filter.GetEntries()[std::size_t(std::max(index, 0))];
    QString file = dialog.selectedFiles().front();
    if (QFileInfo(file).suffix().isEmpty())
        file += "." + entry.extension.toQString();
    // A known extension typed by the user wins over the filter: "a.csv" under the PNG filter gives
    // kind 8. An unknown one such as "a.dat" keeps both its name and the filter's kind.
    const int byExtension = filter.KindOfExtension(CString(QFileInfo(file).suffix().toUtf8().constData()));
    kind = byExtension ? byExtension : entry.kind;
    path = CString(file.toUtf8().constData());
    // What is remembered is the filter, even when the extension decided the kind.
    FileDialogFilter::RememberKind(entry.kind);
    return true;
}

} // namespace tessaro
