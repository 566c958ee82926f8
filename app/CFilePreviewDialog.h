#pragma once
// CFilePreviewDialog: the program's file dialog for images, a non-native QFileDialog with a preview
// area beside the file list and two check boxes below it: "Open in Preview" and "Visual Image".
// Selecting a file shows its thermal picture with the default palette (the first frame of a
// sequence), or its visual picture; a file the libraries cannot read shows an empty preview,
// without a message. Single images and visual pictures are read whole: files larger than
// MaxPreviewFileBytes are not previewed, so that the dialog stays responsive. A sequence is read
// one frame at a time, so its first frame is previewed whatever the file's size.
//
// Filters are given in the program's filter form ("Name|*.a;*.b|...||", see FileFilterString).
#include "platform/framework/CString.h"

#include <QFileDialog>
#include <QImage>

class QCheckBox;
class QLabel;

namespace tessaro {

class CFilePreviewDialog : public QFileDialog
{
    Q_OBJECT
public:
    static constexpr int PreviewSize = 220;
    static constexpr qint64 MaxPreviewFileBytes = qint64(64) * 1024 * 1024;

    // `open`: an open dialog for existing files (several at once with `multiple`), else a save
    // dialog. `defaultIndex` selects the filter entry shown first (0-based).
    CFilePreviewDialog(bool open, const CString& filter, int defaultIndex, bool multiple = false,
                       QWidget* parent = nullptr);
    ~CFilePreviewDialog() override;

    // "Open in Preview": shown when `show`, checked when `checked`, and enabled only when not checked.
    void SetOpenInPreviewState(bool show, bool checked);
    bool IsOpenInPreviewChecked() const;
    // Checked and disabled: the choice was forced by the program.
    bool IsOpenInPreviewForced() const;

    // Lets "Visual Image" take part: shown for single images that carry a visual picture, and
    // preferred for the preview when checked.
    void EnableVisualImageOption();
    bool IsVisualImageChecked() const;

    // The chosen files, and their number.
    QStringList GetSelectedPaths() const;
    int GetFileCount() const;

    // Loads the preview of `path`; false (empty preview) when nothing could be read.
    bool LoadPreview(const QString& path);
    // The loaded preview (a thermal picture in the default palette, or the visual picture), or a
    // null image.
    const QImage& GetPreviewImage() const { return m_preview; }
    // Whether the preview shows the first frame of a sequence.
    bool IsSequenceShown() const { return m_sequenceShown; }

    // The folder the first dialog of the run starts in, set at start-up to the product's folder in
    // the user's documents. The first dialog made after it is set takes it (an existing folder,
    // or else its parent) and clears it; later dialogs start in the folder the last one visited.
    // A caller that gives the dialog a folder of its own overrides it. User-interface thread only.
    static void SetCurrentDirFirstStart(const CString& folder);
    static CString GetCurrentDirFirstStart();

    QCheckBox* GetOpenInPreviewBox() const { return m_openInPreview; }
    QCheckBox* GetVisualImageBox() const { return m_visualImage; }
    QLabel* GetPreviewArea() const { return m_previewArea; }

    // The thermal picture of a sequence's first frame, whatever the file's size, or of a single
    // image, in the default palette; a null image when the file is no such file or cannot be read.
    static QImage LoadSequencePreview(const QString& path);
    static QImage LoadSingleImagePreview(const QString& path);

private:
    void OnSelChanged(const QString& path);
    void OnVisualImageClicked();
    void ShowPreview();

    QLabel* m_previewArea = nullptr;      // owned by the dialog
    QCheckBox* m_openInPreview = nullptr; // owned by the dialog
    QCheckBox* m_visualImage = nullptr;   // owned by the dialog
    QString m_currentPath;
    QImage m_preview;
    bool m_sequenceShown = false;
    bool m_visualOptionEnabled = false;
};

} // namespace tessaro
