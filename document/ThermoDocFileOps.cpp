/*
 * Asks the user for a target path and hands the saving to the document or its collection, and
 * closes the document through its frame when it has one. SaveAs builds on ChooseSavePath; both
 * save routes propose a path from the current image and complete a name typed without extension.
 * For saving, false means cancelled as well as failed.
 */
#include "document/ThermoDocFileOps.h"

#include "app/CFilePreviewDialog.h"
#include "app/FileFilterString.h"
#include "app/SharedHelpers.h"
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocTemplate.h"
#include "document/ThermoFrame.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"

#include <QFileInfo>

namespace tessaro {

namespace {

// The proposed path: the current image's name (without extension) in its folder.
CString ProposedPath(ThermoDoc& document)
{
    const QFileInfo source(document.GetImageSourceName().toQString());
    // Only the last suffix is dropped: "pump.01.irt" proposes "pump.01".
    const QString name = QFileInfo(document.GetImageFileName().toQString()).completeBaseName();
    return CString(source.absolutePath() + QLatin1Char('/') + name);
}

// The path with the extension of the filter entry `entry` ("*.irt" gives ".irt") when it has none.
CString WithFilterExtension(const CString& path, const CString& filter, int entry)
{
    // Whatever follows the last dot counts as an extension, so "scan.v2" is returned unchanged.
    if (!QFileInfo(path.toQString()).suffix().isEmpty())
        return path;
    // ChooseSavePath takes entry from a position in ToQtNameFilters, so both functions must list
    // the filter's entries in the same order. An unknown name filter arrives as -1 and leaves the
    // path as typed.
    const std::vector<FileFilterEntry> entries = ParseFileFilter(filter);
    if (entry < 0 || entry >= int(entries.size()))
        return path;
    for (const QString& pattern : entries[size_t(entry)].patterns) {
        const QString text = pattern.trimmed();
        // A second star or a bare "*." yields no usable extension: "*.*" is skipped and the next
        // pattern tried.
        if (text.startsWith(QLatin1String("*.")) && text.size() > 2 && text.indexOf(QLatin1Char('*'), 1) < 0)
            return path + CString(text.mid(1));
    }
    return path;
}

} // namespace

// Writes path only when it returns true; a cancelled dialog leaves the caller's value alone.
bool ThermoDocFileOps::ChooseSavePath(CString& path)
{
    const CThermo* thermo = m_document.GetThermo();
    if (!thermo || m_document.IsPlaceholderImage())
        return false;
    CString filter;
    int count = 0;
    if (!GetImageSaveFilter(filter, thermo->GetImageType(), m_document.HasNonRadiometricFilter(), count) ||
        filter.IsEmpty())
        return false;
    const CString proposed = ProposedPath(m_document);
    CFilePreviewDialog dialog(false, filter, 0);
    dialog.setDirectory(QFileInfo(proposed.toQString()).absolutePath());
    dialog.selectFile(QFileInfo(proposed.toQString()).fileName());
    if (ModalRunner::Run(dialog) != QDialog::Accepted || dialog.GetSelectedPaths().isEmpty())
        return false;
    // A name typed without extension takes the chosen filter's.
    path = WithFilterExtension(CString(dialog.GetSelectedPaths().front()), filter,
                               int(ToQtNameFilters(filter).indexOf(dialog.selectedNameFilter())));
    return true;
}

bool ThermoDocFileOps::SaveAs()
{
    CString path;
    if (!ChooseSavePath(path))
        return false;
    return m_document.SaveAs(path, true, true);
}

bool ThermoDocFileOps::SaveCollectionAs()
{
    const CString filter = TranslateText("S0082", "Collections") + " (*.clt)|*.clt||";
    const QString chosen = ModalRunner::ChooseSaveFile(
        nullptr, QString(), ProposedPath(m_document).toQString() + QStringLiteral(".clt"),
        TranslateText("S0082", "Collections").toQString() + QStringLiteral(" (*.clt)"));
    if (chosen.isEmpty())
        return false;
    // The filter has a single entry, hence index 0: "set" becomes "set.clt".
    const CString path = WithFilterExtension(CString(chosen), filter, 0);
    if (!m_document.GetCollection().SaveFile(path, true)) {
        PEMessageBox(m_document.GetCollection().GetLastError(), PE_MB_OK | PE_MB_ICONERROR);
        return false;
    }
    return true;
}

bool ThermoDocFileOps::Close()
{
    if (auto* frame = dynamic_cast<ThermoFrame*>(ThermoDocTemplate::FindDocumentFrame(m_document)))
        frame->Close();
    else
        m_document.OnCloseDocument();
    // The frame may still be open after Close, so success is judged by whether a document instance
    // remains, without touching m_document again.
    return GetThermoDocInstance() == nullptr;
}

// Differs from Close only when a frame exists, and reports no result.
void ThermoDocFileOps::ForceClose()
{
    if (auto* frame = dynamic_cast<ThermoFrame*>(ThermoDocTemplate::FindDocumentFrame(m_document)))
        frame->ForceClose();
    else
        m_document.OnCloseDocument();
}

} // namespace tessaro
