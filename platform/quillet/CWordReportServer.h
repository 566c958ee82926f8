#pragma once
// CWordReportServer: the program-wide services the report library works with: the folder new
// reports go to (the user's documents folder), how a finished report or a template is opened for
// editing (the desktop's default editor; tests install a recording opener), and the office
// converter (LibreOffice, run as a child process with a private profile and a time limit) and the
// template previews made with it, their first page drawn by poppler's pdftoppm. User-interface
// thread only; a Conversion copied from it runs on any thread.
#include "platform/framework/CString.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <stop_token>

namespace tessaro {

class CReportTemplatePreviews;

class CWordReportServer
{
public:
    // The converter settings of one conversion, copied from the server so that another thread can
    // convert while the settings change. A stop request ends a running child at once.
    struct Conversion
    {
        CString program; // the office converter; empty when there is none
        int timeoutMs = 120000;
        CString profileFolder; // the converter's profile; empty: a new one below the output folder
        std::stop_token stop;
    };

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

    // The current converter settings (no profile folder, no stop token).
    Conversion GetConversion() const;

    // Converts the document at path into the format ("pdf", "png") in outputFolder, with a
    // private profile below outputFolder. Answers the written file, or empty with the reason in
    // error when no converter exists, it fails, or the time limit passes (the child is killed).
    CString ConvertDocument(const CString& path, const CString& format, const CString& outputFolder,
                            CString& error) const;
    // The same with the given settings; any thread.
    static CString ConvertDocument(const Conversion& conversion, const CString& path, const CString& format,
                                   const CString& outputFolder, CString& error);
    // Draws the first page of a PDF file into a PNG picture in outputFolder with poppler's
    // pdftoppm (child process, argument list, the converter's time limit). Answers the picture,
    // or empty with the reason in error.
    CString RenderFirstPage(const CString& pdfPath, const CString& outputFolder, CString& error) const;
    // The same with the given settings' time limit and stop token; any thread.
    static CString RenderFirstPage(const Conversion& conversion, const CString& pdfPath,
                                   const CString& outputFolder, CString& error);
    // The converter's argument list for that conversion (the child is never run through a shell);
    // the profile is profileFolder, or "profile" below outputFolder when that is empty.
    static QStringList ConverterArguments(const CString& path, const CString& format,
                                          const CString& outputFolder,
                                          const CString& profileFolder = CString());

    // The program's template previews, made on first use and kept until the application object
    // ends.
    CReportTemplatePreviews& GetTemplatePreviews();
    // Ends the template previews (their worker and a running conversion); the next use makes them
    // anew, with nothing in memory, as the next run of the program does.
    void ResetTemplatePreviews();

private:
    CWordReportServer();
    ~CWordReportServer();
    static void EndTemplatePreviews();

    CString m_reportFolder;
    DocumentOpener m_opener;
    CString m_converterProgram;
    int m_converterTimeoutMs = 120000;
    std::unique_ptr<CReportTemplatePreviews> m_templatePreviews;
};

} // namespace tessaro
