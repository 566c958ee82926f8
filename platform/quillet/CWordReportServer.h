#pragma once
// CWordReportServer: the program-wide services the report library works with: the folder new
// reports go to (the user's documents folder), how a finished report or a template is opened for
// editing (the desktop's default editor; tests install a recording opener), and the office
// converter (LibreOffice, run as a child process with its own private profile and a time limit)
// that makes template previews, their first page drawn by poppler's pdftoppm. User-interface thread only.
#include "platform/framework/CString.h"

#include <QStringList>

#include <functional>

namespace tessaro {

class CWordReportServer
{
public:
    // Opens a document for editing; answers whether an editor took it.
    using DocumentOpener = std::function<bool(const CString& path)>;

    static CWordReportServer& Instance();

    // The folder reports are written to: the one set, else the user's documents folder.
    CString GetReportFolder() const;
    void SetReportFolder(const CString& folder);

    bool OpenDocument(const CString& path) const;
    // A new file name in folder: "<base>.docx", else "<base> (2).docx", ... (never an existing one).
    static QString FreeDocumentPath(const QString& folder, const QString& base);
    // Null restores the desktop's default editor.
    void SetDocumentOpener(DocumentOpener opener);

    // The office converter's program ("soffice" on the search path unless set); empty when none.
    CString GetConverterProgram() const;
    void SetConverterProgram(const CString& program);
    int GetConverterTimeoutMs() const { return m_converterTimeoutMs; }
    void SetConverterTimeoutMs(int timeoutMs) { m_converterTimeoutMs = timeoutMs; }

    // Converts the document at path into the format ("pdf", "png") in outputFolder, with a
    // private profile below outputFolder. Answers the written file, or empty with the reason in
    // error when no converter exists, it fails, or the time limit passes (the child is killed).
    CString ConvertDocument(const CString& path, const CString& format, const CString& outputFolder,
                            CString& error) const;
    // Draws the first page of a PDF file into a PNG picture in outputFolder with poppler's
    // pdftoppm (child process, argument list, the converter's time limit). Answers the picture,
    // or empty with the reason in error.
    CString RenderFirstPage(const CString& pdfPath, const CString& outputFolder, CString& error) const;
    // The converter's argument list for that conversion (the child is never run through a shell).
    static QStringList ConverterArguments(const CString& path, const CString& format,
                                          const CString& outputFolder);

private:
    CWordReportServer() = default;

    CString m_reportFolder;
    DocumentOpener m_opener;
    CString m_converterProgram;
    int m_converterTimeoutMs = 120000;
};

} // namespace tessaro
