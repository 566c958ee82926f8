#pragma once
// CFilePreviewDialog: the program's file dialog for images, a non-native QFileDialog with a preview
// area beside the file list and two check boxes below it: "Open in Preview" and "Visual Image".
// Selecting a file shows its thermal picture with the default palette (the first frame of a
// sequence), or its visual picture; a file the libraries cannot read shows an empty preview,
// without a message. Files larger than MaxPreviewFileBytes are not previewed, so that the dialog
// stays responsive.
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

    QCheckBox* GetOpenInPreviewBox() const { return m_openInPreview; }
    QCheckBox* GetVisualImageBox() const { return m_visualImage; }
    QLabel* GetPreviewArea() const { return m_previewArea; }

    // The thermal picture of an image or of a sequence's first frame in the default palette; a
    // null image when the file cannot be read.
    static QImage LoadThermalPreview(const QString& path, bool* isSequence = nullptr);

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
