#pragma once
// WordAutomation: the picture document of the multi-export page, written as a Word document
// (.docx) of our own. Connect starts a new document in memory; PasteClipboard appends one
// exported picture to it (directly: the system clipboard is never touched, so the user's
// clipboard keeps what it held); Finish places every picture at its own size, never wider than
// the text column, writes the document under a new name in the documents folder (a temporary
// file renamed into place) and opens it with the desktop's editor. Each Connect after a Finish
// starts a new document: one already open in an editor may hold the user's edits. Quit (at
// program exit) drops an unfinished document and nothing else.
//
// The program-wide available flag says whether the writer can write: Connect answers false and
// clears it, keeping the reason (GetLastError), when the documents folder cannot be made or
// written; IsAvailable looks at a cleared flag's folder again, so a mended folder counts at once.
// User-interface thread only.
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QSize>

#include <memory>

namespace tessaro {

class WordAutomation
{
public:
    // One exported picture: a PNG, an SVG drawing for the same picture or nothing, and its size in
    // pixels at 96 dpi.
    struct Picture
    {
        QByteArray png;
        QByteArray svg;
        QSize size;
    };

    // The program's writer (the application's Word connection).
    static WordAutomation& Instance();
    static bool IsAvailable();

    WordAutomation();
    ~WordAutomation();
    WordAutomation(const WordAutomation&) = delete;
    WordAutomation& operator=(const WordAutomation&) = delete;

    // Starts a new document unless one is under way; false (the flag cleared) when the documents
    // folder cannot be written.
    bool Connect();
    // Connect, then appends the picture; false for a picture without PNG.
    bool PasteClipboard(const Picture& picture);
    // Writes and opens the document; false (reason in GetLastError) when it cannot be written or
    // holds no picture. The document is done with either way.
    bool Finish();
    // Drops a document under way.
    void Quit();

    bool IsDocumentStarted() const;
    // The file Finish wrote last; empty before.
    const CString& GetDocumentPath() const { return m_documentPath; }
    const CString& GetLastError() const { return m_lastError; }

private:
    struct Document;
    std::unique_ptr<Document> m_document;
    CString m_documentPath;
    CString m_lastError;
};

} // namespace tessaro
