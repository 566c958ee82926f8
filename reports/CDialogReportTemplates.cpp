/*
 * Lets the user pick and manage report templates, with the list's selection as the centre of
 * control. A change of selection comes back through OnSelectionChanged, which drops the editor
 * connection, stops the preview retries, sets the buttons and shows the preview. Commands that
 * create, rename, delete or install a template act first and touch the list only when that
 * succeeded. Creating or editing also connects the dialog to the editor, whose end starts the
 * timed preview retries. The choice is handed over only by OnOK.
 */
#include "reports/CDialogReportTemplates.h"

#include "document/ThermoDoc.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportTemplatePreviews.h"
#include "platform/quillet/CReportTemplateStorage.h"
#include "platform/quillet/CReportTemplateUI.h"
#include "platform/quillet/CWordReportServer.h"
#include "reports/ReportJob.h"
#include "reports/ReportTemplateStorage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace tessaro {

namespace {

const char* const PlacementSection = "WordReport";
const char* const PlacementKey = "DialogReportTemplatesPlacement";

// Auto-default is switched off because a focused auto-default button would take the Enter key from
// Start.
QPushButton* MakeButton(QWidget* parent, const char* id, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CDialogReportTemplates::CDialogReportTemplates(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("183"));
    setWindowTitle(QStringLiteral("WD0158_Report Generator"));
    auto* grid = new QGridLayout(this);
    auto* heading = new QLabel(QStringLiteral("TA001923_Please select template for the report:"), this);
    heading->setObjectName(QStringLiteral("265"));
    grid->addWidget(heading, 0, 0, 1, 2);
    auto* previewLabel = new QLabel(QStringLiteral("D0128_Template preview"), this);
    previewLabel->setObjectName(QStringLiteral("680"));
    grid->addWidget(previewLabel, 1, 0);
    auto* listLabel = new QLabel(QStringLiteral("D0129_Installed templates"), this);
    listLabel->setObjectName(QStringLiteral("679"));
    grid->addWidget(listLabel, 1, 1);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("170"));
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setFrameShadow(QFrame::Sunken);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAutoFillBackground(true);
    QPalette white = m_preview->palette();
    white.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    m_preview->setPalette(white);
    m_preview->setMinimumSize(300, 360);
    grid->addWidget(m_preview, 2, 0, 3, 1);

    m_list = new CReportTemplateListBox(this);
    m_list->setObjectName(QStringLiteral("349"));
    // The sink is set before the templates are loaded, so that the first selection can already set
    // the buttons and the preview.
    m_list->SetChangeSink(this);
    grid->addWidget(m_list, 2, 1);

    auto* buttons = new QGridLayout();
    auto* newButton = MakeButton(this, "334", "**(WD0002_New) ...");
    m_copy = MakeButton(this, "357", "**(D0006_Copy) ...");
    m_rename = MakeButton(this, "359", "**(D0117_Rename) ...");
    m_edit = MakeButton(this, "333", "D0007_Edit");
    m_delete = MakeButton(this, "415", "D0005_Delete");
    buttons->addWidget(newButton, 0, 0);
    buttons->addWidget(m_copy, 0, 1);
    buttons->addWidget(m_rename, 1, 0);
    buttons->addWidget(m_edit, 1, 1);
    buttons->addWidget(m_delete, 2, 0);
    grid->addLayout(buttons, 3, 1);
    auto* install = MakeButton(this, "416", "**(D0125_Install) ...");
    m_start = MakeButton(this, "1", "V0002_Start");
    m_start->setDefault(true);
    auto* close = MakeButton(this, "2", "D0003_Close");
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(install);
    bottom->addStretch(1);
    bottom->addWidget(m_start);
    bottom->addWidget(close);
    grid->addLayout(bottom, 5, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    connect(newButton, &QPushButton::clicked, this, &CDialogReportTemplates::OnNew);
    connect(m_copy, &QPushButton::clicked, this, &CDialogReportTemplates::OnCopy);
    connect(m_rename, &QPushButton::clicked, this, &CDialogReportTemplates::OnRename);
    connect(m_edit, &QPushButton::clicked, this, &CDialogReportTemplates::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &CDialogReportTemplates::OnDelete);
    connect(install, &QPushButton::clicked, this, &CDialogReportTemplates::OnInstall);
    connect(m_start, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The previews are made on another thread; one that is ready while this dialog is gone is
    // not shown (the connection ends with the dialog).
    connect(&GetReportTemplateStorage().GetServer().GetTemplatePreviews(),
            &CReportTemplatePreviews::PreviewReady, this, &CDialogReportTemplates::OnPreviewReady);
    m_previewTimer = new QTimer(this);
    m_previewTimer->setInterval(100);
    connect(m_previewTimer, &QTimer::timeout, this, &CDialogReportTemplates::OnPreviewTimer);
    resize(640, 480);
    // Loading comes last: OnSelectionChanged uses the buttons, the preview label and the preview
    // timer, which must all exist by then.
    LoadTemplates();
}

CDialogReportTemplates::~CDialogReportTemplates()
{
    Unadvise();
}

void CDialogReportTemplates::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    // Without a stored placement the size set in the constructor stays.
    const QByteArray placement = WinAppRegistry(PlacementSection).GetBinary(PlacementKey);
    if (!placement.isEmpty())
        restoreGeometry(placement);
}

void CDialogReportTemplates::LoadTemplates()
{
    m_list->Load(GetReportTemplateStorage().LoadTemplates());
    // m_chosen is still null when the constructor calls this, so the list's default template is
    // selected.
    if (!m_chosen || !m_list->Select(m_chosen))
        m_list->SelectDefaultTemplate();
}

void CDialogReportTemplates::OnSelectionChanged(const CReportTemplatePtr& selected)
{
    // The editor connection and the running retries belong to the previous selection. Left alive,
    // they would go on refreshing the preview on behalf of a template that is no longer selected.
    Unadvise();
    m_previewTimer->stop();
    const bool has = selected != nullptr;
    m_copy->setEnabled(has);
    m_rename->setEnabled(has);
    m_edit->setEnabled(has);
    m_delete->setEnabled(has);
    // OnOK reads this enabled state as its own condition, so the rule for starting a report is
    // kept in this one place.
    m_start->setEnabled(has && GetThermoDocInstance() != nullptr);
    ShowPreview();
}

bool CDialogReportTemplates::ShowPreview()
{
    QImage preview;
    if (const CReportTemplatePtr selected = m_list->GetSelected()) {
        try {
            // Null while the preview is made in the background; OnPreviewReady asks again.
            preview = selected->GetPreview();
        } catch (const CReportError&) {
            // An unreadable template or no converter: the preview stays empty.
        }
    }
    // A null image is stored as well; otherwise the next resize would bring back the picture of
    // the template selected before.
    m_previewImage = preview;
    if (preview.isNull()) {
        m_preview->clear();
        return false;
    }
    FitPreview();
    return true;
}

void CDialogReportTemplates::OnPreviewReady(const QString& path)
{
    const CReportTemplatePtr selected = m_list->GetSelected();
    // Previews of other templates can finish too, so the path must be that of the current
    // selection. The retry timer stops only if the picture could really be shown.
    if (selected && selected->GetSystemPath().toQString() == path && ShowPreview())
        m_previewTimer->stop();
}

void CDialogReportTemplates::FitPreview()
{
    if (m_previewImage.isNull())
        return;
    // The minimum size stands in while the label has not been laid out yet. At 300 x 360 the room
    // is 292 x 352, and a 600 x 300 picture is scaled to 292 x 146. Scaling starts from the kept
    // full-size image, so repeated resizing does not blur it.
    const QSize room = m_preview->size().expandedTo(m_preview->minimumSize()) - QSize(8, 8);
    m_preview->setPixmap(
        QPixmap::fromImage(m_previewImage.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CDialogReportTemplates::resizeEvent(QResizeEvent* event)
{
    KeyedDialog::resizeEvent(event);
    FitPreview();
}

void CDialogReportTemplates::OnActivated(bool activate)
{
    // Activating a list entry works like pressing Start.
    if (activate)
        accept();
}

void CDialogReportTemplates::OnOK()
{
    // An activated entry can ask for OK while Start is disabled, for example without an open
    // document; the dialog then stays open.
    if (!m_start->isEnabled())
        return;
    // This is the only place that sets m_chosen, so after Cancel GetSelectedTemplate returns null.
    m_chosen = m_list->GetSelected();
    RememberPlacement();
    KeyedDialog::OnOK();
}

void CDialogReportTemplates::OnCancel()
{
    RememberPlacement();
    KeyedDialog::OnCancel();
}

void CDialogReportTemplates::RememberPlacement()
{
    WinAppRegistry(PlacementSection).SetBinary(PlacementKey, saveGeometry());
}

// Shared by New and Copy, which differ only in the source. A null source is passed on as an empty
// path.
void CDialogReportTemplates::CreateFrom(const CReportTemplatePtr& source)
{
    const CReportTemplateStorage& storage = GetReportTemplateStorage();
    CReportTemplatePtr created;
    CReportTemplateEditorPtr editor;
    if (!CReportTemplateUI::CreateNew(source ? source->GetSystemPath() : CString(),
                                      storage.GetAllAccessFolder(), ReportJob::CreateProvider(),
                                      storage.GetServer(), this, created, editor))
        return;
    // The order matters: selecting can call OnSelectionChanged, which unadvises. Advising first
    // would lose the connection to the new editor, and its end would go unnoticed.
    m_list->Add(created);
    m_list->Select(created);
    Advise(editor);
}

void CDialogReportTemplates::OnNew()
{
    CreateFrom(GetReportTemplateStorage().LoadBaseTemplate());
}

void CDialogReportTemplates::OnCopy()
{
    if (const CReportTemplatePtr selected = m_list->GetSelected())
        CreateFrom(selected);
}

void CDialogReportTemplates::OnRename()
{
    const CReportTemplatePtr selected = m_list->GetSelected();
    CReportTemplatePtr renamed;
    if (!selected || !CReportTemplateUI::Rename(selected, this, renamed))
        return;
    // The renamed template is a different object, so the old entry is replaced and the new one
    // selected; the preview and the buttons then follow it.
    m_list->Delete(selected);
    m_list->Add(renamed);
    m_list->Select(renamed);
}

void CDialogReportTemplates::OnEdit()
{
    const CReportTemplatePtr selected = m_list->GetSelected();
    CReportTemplateEditorPtr editor;
    // The selection stays as it is here, so the connection can be made directly.
    if (selected && CReportTemplateUI::StartEditor(selected, GetReportTemplateStorage().GetServer(), editor))
        Advise(editor);
}

void CDialogReportTemplates::OnDelete()
{
    const CReportTemplatePtr selected = m_list->GetSelected();
    if (selected && CReportTemplateUI::Delete(selected, 1, this))
        m_list->Delete(selected);
}

void CDialogReportTemplates::OnInstall()
{
    const CReportTemplateStorage& storage = GetReportTemplateStorage();
    std::vector<CReportTemplatePtr> installed;
    // A false result leaves the list and the selection untouched.
    if (!CReportTemplateUI::Install(storage.GetAllAccessFolder(), storage.GetServer(), this, installed))
        return;
    for (const CReportTemplatePtr& reportTemplate : installed)
        m_list->Add(reportTemplate);
    // Of several installed templates the last one becomes the selection; an empty result keeps the
    // current one.
    if (!installed.empty())
        m_list->Select(installed.back());
}

void CDialogReportTemplates::OnEditorEnded()
{
    Unadvise();
    // The count restarts for each ended editor. At 100 ms per tick, 50 tries give the preview
    // about 5 seconds.
    m_previewTries = 0;
    m_previewTimer->start();
}

void CDialogReportTemplates::OnPreviewTimer()
{
    ++m_previewTries;
    // The preview is tried before the count is tested, so the last permitted try still counts.
    if (ShowPreview() || m_previewTries >= MaxPreviewRetries)
        m_previewTimer->stop();
}

bool CDialogReportTemplates::IsPreviewTimerActive() const
{
    return m_previewTimer->isActive();
}

} // namespace tessaro
