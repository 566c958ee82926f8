/*
 * Builds a file dialog with a preview column and fills that column whenever the current file
 * changes. A selection goes through OnSelChanged, which remembers the path and decides whether the
 * visual check box is offered, then to LoadPreview, which tries the possible readers in turn, and
 * last to ShowPreview, which scales the result into the label. Reader exceptions end as a null
 * image, which is shown as an empty area. The folder for the first dialog is a static string
 * shared by all dialogs and used up by the next one constructed.
 */
#include "app/CFilePreviewDialog.h"

#include "app/FileFilterString.h"
#include "app/SharedHelpers.h"
#include "platform/norvaly/CDIBCreator.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CVisualImage.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace tessaro {

namespace {

bool IsPreviewableFile(const QString& path)
{
    // A folder or a missing path fails isFile; a file of exactly 64 MiB still passes.
    const QFileInfo info(path);
    return info.isFile() && info.size() <= CFilePreviewDialog::MaxPreviewFileBytes;
}

QImage LoadVisualPreview(const QString& path)
{
    if (!IsPreviewableFile(path))
        return {};
    try {
        if (const auto visual = CVisualImage::Load(CString(path)))
            return visual->GetImage();
    } catch (const std::exception&) {
        // An unreadable file previews as empty.
    }
    return {};
}

// The first frame of the file's image (a single image, or frame 0 of a sequence) in the default
// palette; a null image when it cannot be read.
QImage LoadFirstFramePicture(const CString& file)
{
    try {
        NorvalyLoadContext context;
        context.flags = NorvalyLoadContext::FlagNoVisual;
        context.frameIndex = 0;
        CThermoPtr thermo = CNorvaly::LoadImage(file, context);
        if (!thermo || thermo->GetWidth() <= 0 || thermo->GetHeight() <= 0)
            return {};
        PalScale scale(CRefcountPtr<PalScaleHost>(new PalScaleHostSingleThermo(thermo.Get())));
        // The palette must be set before CreateDisplayImage, which takes the picture's colours
        // from this scale.
        scale.GetPaletteDefinition().DefaultInit();
        CDIBCreator creator;
        return creator.CreateDisplayImage(*thermo, scale);
    } catch (const std::exception&) {
        // An unreadable or damaged file previews as empty.
    }
    return {};
}

// The first-start folder (SetCurrentDirFirstStart); guarded by being used on the user-interface
// thread only.
CString& CurrentDirFirstStart()
{
    // Built on first use and returned by reference, so the dialog's constructor can empty the same
    // string that SetCurrentDirFirstStart wrote.
    static CString s_sCurrentDirFirstStart;
    return s_sCurrentDirFirstStart;
}

} // namespace

CFilePreviewDialog::CFilePreviewDialog(bool open, const CString& filter, int defaultIndex, bool multiple,
                                       QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("CFilePreviewDialog"));
    // Needed for the preview column: only Qt's own dialog has a layout that widgets can be added
    // to.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? (multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
                     : QFileDialog::AnyFile);
    const QStringList filters = ToQtNameFilters(filter);
    if (!filters.isEmpty()) {
        setNameFilters(filters);
        // An index outside the list leaves Qt's own choice of filter, the first one, in place.
        if (defaultIndex >= 0 && defaultIndex < filters.size())
            selectNameFilter(filters[defaultIndex]);
    }

    m_previewArea = new QLabel(this);
    m_previewArea->setObjectName(QStringLiteral("PreviewArea"));
    m_previewArea->setFixedSize(PreviewSize, PreviewSize);
    m_previewArea->setAlignment(Qt::AlignCenter);
    m_previewArea->setFrameShape(QFrame::StyledPanel);
    m_openInPreview = new QCheckBox(TranslateText("D0247", "Open in Preview").toQString(), this);
    m_openInPreview->setObjectName(QStringLiteral("OpenInPreview"));
    m_visualImage = new QCheckBox(TranslateText("S0205", "Visual Image").toQString(), this);
    m_visualImage->setObjectName(QStringLiteral("VisualImage"));
    // Stays hidden until OnSelChanged meets a file with a visual picture.
    m_visualImage->setVisible(false);

    // The column goes in at row 0 of the first free column and spans the existing rows: in a grid
    // of 4 rows and 3 columns it takes column 3, rows 0 to 3.
    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_previewArea);
    sideLayout->addWidget(m_openInPreview);
    sideLayout->addWidget(m_visualImage);
    sideLayout->addStretch(1);
    // The non-native dialog lays its parts out in a grid; the preview takes a column of its own.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
    else if (layout())
        layout()->addWidget(side);

    // The first dialog of the run starts in the first-start folder.
    if (CString& firstStart = CurrentDirFirstStart(); !firstStart.IsEmpty()) {
        const QFileInfo folder(firstStart.toQString());
        if (folder.isDir())
            setDirectory(folder.absoluteFilePath());
        else if (folder.dir().exists())
            setDirectory(folder.dir().absolutePath());
        // Cleared even when neither the folder nor its parent exists, so a bad folder is tried
        // once and later dialogs are left alone.
        firstStart.Empty();
    }

    connect(this, &QFileDialog::currentChanged, this, &CFilePreviewDialog::OnSelChanged);
    connect(m_visualImage, &QCheckBox::clicked, this, &CFilePreviewDialog::OnVisualImageClicked);
}

CFilePreviewDialog::~CFilePreviewDialog() = default;

void CFilePreviewDialog::SetCurrentDirFirstStart(const CString& folder)
{
    CurrentDirFirstStart() = folder;
}

CString CFilePreviewDialog::GetCurrentDirFirstStart()
{
    return CurrentDirFirstStart();
}

void CFilePreviewDialog::SetOpenInPreviewState(bool show, bool checked)
{
    m_openInPreview->setVisible(show);
    m_openInPreview->setChecked(checked);
    // A box ticked here is also locked. One ticked by the user stays enabled, and
    // IsOpenInPreviewForced tells the two apart by that.
    m_openInPreview->setEnabled(!checked);
}

bool CFilePreviewDialog::IsOpenInPreviewChecked() const
{
    return m_openInPreview->isChecked();
}

bool CFilePreviewDialog::IsOpenInPreviewForced() const
{
    return m_openInPreview->isChecked() && !m_openInPreview->isEnabled();
}

void CFilePreviewDialog::EnableVisualImageOption()
{
    m_visualOptionEnabled = true;
}

bool CFilePreviewDialog::IsVisualImageChecked() const
{
    // Without the option the tick has no effect on the order in which LoadPreview tries the
    // readers.
    return m_visualOptionEnabled && m_visualImage->isChecked();
}

QStringList CFilePreviewDialog::GetSelectedPaths() const
{
    return selectedFiles();
}

int CFilePreviewDialog::GetFileCount() const
{
    return int(selectedFiles().size());
}

void CFilePreviewDialog::OnSelChanged(const QString& path)
{
    m_currentPath = path;
    if (m_visualOptionEnabled) {
        // The checks run from left to right and stop at the first failure, so the image libraries
        // are not asked about files that are missing or over the size limit.
        const bool withVisual = IsPreviewableFile(path) && CPreloadImage::IsSingleImage(CString(path)) &&
                                CVisualImage::IsVisualImage(CString(path), 1);
        // Hiding the box does not clear its tick, so the user's choice still holds for the files
        // selected after this one.
        m_visualImage->setVisible(withVisual);
    }
    LoadPreview(path);
}

void CFilePreviewDialog::OnVisualImageClicked()
{
    // The order of the readers may have changed with the tick, so the remembered file is read
    // again.
    LoadPreview(m_currentPath);
}

QImage CFilePreviewDialog::LoadSequencePreview(const QString& path)
{
    // A sequence is read one frame at a time, so its size does not matter.
    const CString file(path);
    if (!QFileInfo(path).isFile() || !CNorvalySqManager::IsSequence(file))
        return {};
    return LoadFirstFramePicture(file);
}

QImage CFilePreviewDialog::LoadSingleImagePreview(const QString& path)
{
    const CString file(path);
    if (!IsPreviewableFile(path) || !CPreloadImage::IsSingleImage(file))
        return {};
    return LoadFirstFramePicture(file);
}

bool CFilePreviewDialog::LoadPreview(const QString& path)
{
    // Both results are reset first, so an empty path or a failed read does not leave the previous
    // file's picture behind.
    m_preview = QImage();
    m_sequenceShown = false;
    if (!path.isEmpty()) {
        // A sequence's first frame comes first either way; then the visual picture or the
        // thermal single image, in the order "Visual Image" asks for.
        m_preview = LoadSequencePreview(path);
        m_sequenceShown = !m_preview.isNull();
        // With the box ticked the order is sequence, visual, thermal; without it, sequence,
        // thermal, visual. Each reader runs only while the preview is still null.
        const bool visualFirst = IsVisualImageChecked();
        if (m_preview.isNull() && visualFirst)
            m_preview = LoadVisualPreview(path);
        if (m_preview.isNull())
            m_preview = LoadSingleImagePreview(path);
        if (m_preview.isNull() && !visualFirst)
            m_preview = LoadVisualPreview(path);
    }
    ShowPreview();
    return !m_preview.isNull();
}

void CFilePreviewDialog::ShowPreview()
{
    if (m_preview.isNull()) {
        m_previewArea->clear();
        return;
    }
    // The contents rectangle leaves out the label's frame. The picture is fitted with its
    // proportions kept, and small ones are enlarged: in an area of 200 x 200, a 640 x 480 picture
    // becomes 200 x 150. m_preview itself keeps the full size.
    const QSize area = m_previewArea->contentsRect().size();
    m_previewArea->setPixmap(
        QPixmap::fromImage(m_preview.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace tessaro
