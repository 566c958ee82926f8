#pragma once
// ImageOpening: the road from the user's choice of files to the thermal image document. The open
// command's dialog, the sorting of the chosen files into a sequence file, single images and trend
// files, the "Buffering" wait box while frames are prepared, closing the previous document with its
// save prompts, creating the new document through the registered ImageDocumentService, and the
// recent-file list. The shell (a file named at start or handed over by a later start) and the
// recent-file commands take the same road.
//
// Opening is allowed (CanOpenImages) only in the Analysis application mode. Paths are compared
// exactly. The application object owns one and registers it (SetCurrent); the application command
// target finds it there. User-interface thread only.
#include "platform/framework/CString.h"
#include "platform/norvaly/CPreloadImage.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tessaro {

class CApplicationMode;
class ImageDocumentService;
class ImageOpeningWaitBox;
class RecentFileList;

class ImageOpening
{
public:
    // What the user chose in the open dialog.
    struct OpenChoice
    {
        QStringList paths;
        bool openInPreview = false; // "Open in Preview" checked
        bool previewForced = false; // ... and disabled because live acquisition runs
        bool visualImage = false;   // "Visual Image" checked
    };
    // One image of an automation client's open request: the element's text split at line feeds,
    // the first line the image path, up to three further lines kept beside it (nothing reads them).
    struct OpenRequest
    {
        CString path;
        std::array<CString, 3> extraLines;
        static OpenRequest FromText(const QString& text);
    };
    // Opens files in the preview picture windows; false when no window took any of them. Without
    // one registered, no preview window exists and "Open in Preview" is not offered.
    using PreviewOpener = std::function<bool(const OpenChoice& choice)>;
    // Opens a trend file in a window of its own (parent: the main window). Without one registered,
    // a trend file is answered with a message that it cannot be opened.
    using TrendFileOpener = std::function<void(const CString& path, QWidget* parent)>;
    // Shows a message box (text, PEMessageBox type flags) and returns the answer.
    using MessageFunction = std::function<int(const CString& text, unsigned type)>;

    // While it lives, the road answers an automation client instead of the user: no message box is
    // shown, each message goes to the event log, and the last one is kept as the reason why the
    // client's request failed. Made on the stack around one request.
    class CallerReport
    {
    public:
        explicit CallerReport(ImageOpening& opening);
        ~CallerReport();
        CallerReport(const CallerReport&) = delete;
        CallerReport& operator=(const CallerReport&) = delete;
        // The last message of the road; empty when there was none.
        const CString& GetReason() const { return m_reason; }

    private:
        friend class ImageOpening;
        ImageOpening& m_opening;
        CallerReport* m_previous;
        CString m_reason;
    };

    // `mode` and `recentFiles` (may be null) must outlive the object.
    ImageOpening(CApplicationMode& mode, RecentFileList* recentFiles);
    ~ImageOpening();
    ImageOpening(const ImageOpening&) = delete;
    ImageOpening& operator=(const ImageOpening&) = delete;

    // The registered object (the application's), or null.
    static ImageOpening* Current();
    static void SetCurrent(ImageOpening* opening);

    // The window the dialogs and the wait box belong to (the main window).
    void SetParentWindow(QWidget* window);
    // Replaces the wait box (tests); null restores the program's progress dialog.
    void SetWaitBox(std::unique_ptr<ImageOpeningWaitBox> waitBox);
    // The wait box opening shows ("Buffering..."); the document layer's long walks over frames
    // show their progress in it too.
    ImageOpeningWaitBox& GetWaitBox();
    void SetPreviewOpener(PreviewOpener opener) { m_previewOpener = std::move(opener); }
    // The opener every new object starts with: the preview windows register theirs at start-up.
    static void SetDefaultPreviewOpener(PreviewOpener opener);
    // The trend windows register theirs at start-up.
    static void SetTrendFileOpener(TrendFileOpener opener);
    // Replaces the message boxes (tests); an empty function restores PEMessageBox.
    void SetMessageFunction(MessageFunction function) { m_message = std::move(function); }
    RecentFileList* GetRecentFileList() const { return m_recentFiles; }

    // Opening allowed: the Analysis mode.
    bool CanOpenImages() const;
    // No current document, or one that shows no image file.
    bool IsDocumentReplaceable() const;
    // The open command is enabled: opening allowed, or a document with images is open.
    bool IsOpenCommandEnabled() const;
    // The state of "Open in Preview" in the open dialog.
    void GetOpenInPreviewState(bool& show, bool& checked) const;

    // The open command: the dialog with preview, then OpenChosenFiles.
    void OnFileOpen();
    // Sends the chosen files into the preview windows or into the document.
    void OpenChosenFiles(const OpenChoice& choice);
    // Some path is a single image or a sequence.
    static bool HasImageFiles(const QStringList& paths);
    // The chosen files into the document: a leading sequence alone, else every single image;
    // trend files are answered; nothing usable shows the "image type not recognized" message.
    bool OpenIntoDocument(const QStringList& paths);
    // The chosen files into the preview windows; false (with a message) when none took anything.
    bool OpenInPreview(const OpenChoice& choice);
    // A sequence file into the document (nothing when it is already open); false when not loaded.
    bool OpenSequenceFile(const CString& path);
    // Images into the document; added to the recent-file list on success.
    bool OpenImageList(const std::vector<CPreloadImagePtr>& images);
    // Closes the open document (with its prompts) and makes the new one; false when the user kept
    // the old one or the images could not be opened (with a message).
    bool LoadImagesIntoDocument(const std::vector<CPreloadImagePtr>& images);
    // The shell's open of one file; true when a document is open afterwards.
    bool OpenDocumentFile(const CString& path);
    // The recent-file command of entry `index`; false for an index outside the list.
    bool OpenRecentFile(int index);
    // An automation client's images: nothing when there are none or opening is not allowed; else
    // each readable image is collected under the "Buffering" box (a cancel keeps what was
    // collected) and the collection opened as one list (OpenImageList). When none could be read,
    // the first unreadable one is reported. True when the images were opened.
    bool OpenRequestedFrames(const std::vector<OpenRequest>& requests);
    // A preloaded single image of an existing file that can be read, or null; for a file of an
    // image type that cannot be read, `reason` says why.
    static CPreloadImagePtr MakeReadableImage(const QString& path, CString& reason);

private:
    static PreviewOpener& DefaultPreviewOpener();
    static TrendFileOpener& TrendOpener();
    ImageDocumentService* Service() const;
    int ShowMessage(const CString& text, unsigned type) const;
    // The message of a file that could not be opened (also written to the event log).
    void ShowOpenFailure(const CString& path, const CString& reason) const;
    void ShowOpenMessage(int code) const;
    void ShowTrendFileMessage(const CString& path) const;
    void ShowFileNotFound(const CString& text) const;

    CApplicationMode& m_mode;
    RecentFileList* m_recentFiles;
    QPointer<QWidget> m_parentWindow;
    std::unique_ptr<ImageOpeningWaitBox> m_waitBox;
    PreviewOpener m_previewOpener;
    MessageFunction m_message;
    CallerReport* m_report = nullptr; // the client's request being answered, when there is one
};

} // namespace tessaro
