/*
 * Lets the user pick the files to subtract; a single page widget serves both the whole image and
 * its parts. m_page says which entry it shows: 0 is the common one, n is individual[n - 1], and -1
 * means none yet. SetParams has to come before the dialog is shown, because showEvent runs
 * Initialise, which picks the mode and the first page. SelectPage fills the page widget, the page
 * writes user changes straight back through SelectedEntry, and accept switches off the sources of
 * the mode not chosen.
 */
#include "corrections/FilterSubtractionDialog.h"

#include "app/CFilePreviewDialog.h"
#include "app/FileFilterString.h"
#include "app/SharedHelpers.h"
#include "corrections/SubtrahendCache.h"
#include "document/ThermoDoc.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeThermo.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

QString Text(const char* key, const char* english)
{
    return TranslateText(key, english).toQString();
}

bool ChooseFile(QWidget* parent, CString& path)
{
    // The path is written only on success, so a cancelled choice leaves the caller's value; of
    // several selected files the first is taken.
    int defaultIndex = 0;
    const CString filter = GetOpenFilter(OpenFilterImages, &defaultIndex);
    CFilePreviewDialog dialog(true, filter, defaultIndex, false, parent);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    const QStringList paths = dialog.GetSelectedPaths();
    if (paths.isEmpty())
        return false;
    path = CString(paths.front().toStdString().c_str());
    return true;
}

// The display names of the parts of the current document's image.
QStringList CurrentPartNames()
{
    QStringList names;
    ThermoDoc* document = GetThermoDocInstance();
    CThermo* image = document ? document->GetThermo() : nullptr;
    // Without a document or an image the list is empty, which Initialise treats like an image of
    // one part.
    if (!image)
        return names;
    const CompositeThermo composite(*image);
    for (int i = 0; i < composite.GetImageCount(); ++i)
        names.push_back(composite.GetImageSource(i, 0).toQString());
    return names;
}

} // namespace

// ---- Page -----------------------------------------------------------------------------------------

SubtractionPageDialog::SubtractionPageDialog(FilterSubtractionDialog& owner, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_check(new QCheckBox(Text("TA002215", "Image to subtract:"), this)),
      m_path(new QLineEdit(this)), m_browse(new QPushButton(Text("D0002", "Browse"), this))
{
    m_path->setReadOnly(true);
    m_path->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_check);
    auto* row = new QHBoxLayout;
    row->addWidget(m_path, 1);
    row->addWidget(m_browse);
    layout->addLayout(row);
    // Qt emits clicked for user action but not for setChecked, so Fill can set the box without
    // opening the file dialog.
    connect(m_check, &QCheckBox::clicked, this, [this] { OnImageClicked(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

void SubtractionPageDialog::Fill(const SubtractParams& entry)
{
    // Store does nothing while this is set, so showing an entry cannot write half-filled widgets
    // back into it.
    m_filling = true;
    m_check->setEnabled(true);
    m_check->setChecked(entry.source == SubtractParams::SourceFile);
    m_path->setText(entry.image_path.toQString());
    m_filling = false;
    UpdateEnabling();
}

void SubtractionPageDialog::UpdateEnabling()
{
    const bool on = m_check->isEnabled() && m_check->isChecked();
    m_path->setEnabled(on);
    m_browse->setEnabled(on);
}

void SubtractionPageDialog::Store()
{
    if (m_filling)
        return;
    SubtractParams& entry = m_owner.SelectedEntry();
    entry.source = m_check->isChecked() ? SubtractParams::SourceFile : SubtractParams::SourceNone;
    // The path is kept even when the box is unchecked, so checking it again brings the same file
    // back.
    entry.image_path = CString(m_path->text().toStdString().c_str());
}

void SubtractionPageDialog::OnImageClicked()
{
    UpdateEnabling();
    Store();
    // Checking the box without a path leads straight to the file choice; OnBrowse unchecks it
    // again if that is cancelled.
    if (m_check->isChecked() && m_path->text().isEmpty())
        OnBrowse();
}

void SubtractionPageDialog::OnBrowse()
{
    CString path;
    if (ChooseFile(this, path)) {
        if (CheckSubtrahendFile(path, this)) {
            m_path->setText(path.toQString());
            Store();
        }
        return;
    }
    // Cancelled with no earlier file to fall back on. Since setChecked emits no clicked,
    // OnImageClicked is called by hand to disable the row and store SourceNone; the box is off by
    // then, so the file dialog does not open again.
    if (m_path->text().isEmpty()) {
        m_check->setChecked(false);
        OnImageClicked();
    }
}

// ---- Dialog ---------------------------------------------------------------------------------------

FilterSubtractionDialog::FilterSubtractionDialog(QWidget* parent)
    : QDialog(parent), m_perImage(new QCheckBox(Text("TA001978", "Per-image settings"), this)),
      m_tabs(new QTabBar(this)), m_pageDialog(new SubtractionPageDialog(*this, this))
{
    setWindowTitle(Text("TA002213", "Image Subtraction"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Text("D0000", "OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(Text("D0001", "Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_perImage);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pageDialog);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // The fixed size follows the layout's size hint, so the dialog resizes when the tabs and the
    // check box are shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_perImage->hide();
    m_tabs->hide();
    connect(m_perImage, &QCheckBox::clicked, this, [this](bool checked) { SelectPage(checked ? 1 : 0); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // The index is -1 when the bar has no current tab. Tab 0 is page 1, because page 0 stands
        // for the whole image.
        if (index >= 0)
            SelectPage(index + 1);
    });
}

void FilterSubtractionDialog::SetParams(const CompositeSubtractParams& params)
{
    m_params = params;
    m_initialised = false;
    // No real page is -1, so the SelectPage call in Initialise fills the widget even for page 0
    // instead of returning early.
    m_page = -1;
}

void FilterSubtractionDialog::SetPartNames(const QStringList& names)
{
    m_partNames = names;
    m_namesSet = true;
}

void FilterSubtractionDialog::showEvent(QShowEvent* event)
{
    Initialise();
    QDialog::showEvent(event);
}

void FilterSubtractionDialog::Initialise()
{
    // A show event can come again while the dialog is in use; a second run would take the user off
    // the current page.
    if (m_initialised)
        return;
    m_initialised = true;
    if (!m_namesSet)
        m_partNames = CurrentPartNames();
    if (m_partNames.size() < 2) {
        // One page for the whole image: no part has a source of its own.
        for (SubtractParams& entry : m_params.individual)
            entry.source = SubtractParams::SourceNone;
        m_perImage->hide();
        m_tabs->hide();
    } else {
        m_perImage->show();
        m_tabs->show();
    }
    const int first = m_params.FirstIndividualInUse();
    // A common source takes precedence over the parts. Without one, if the second part is the
    // first in use, first is 1, page 2 opens and tab 1 is selected.
    if (m_params.common.source == SubtractParams::SourceNone && first >= 0) {
        m_perImage->setChecked(true);
        SelectPage(first + 1);
    } else {
        m_perImage->setChecked(false);
        SelectPage(0);
    }
}

SubtractParams& FilterSubtractionDialog::SelectedEntry()
{
    if (m_page >= 1 && m_page - 1 < int(m_params.individual.size()))
        return m_params.individual[std::size_t(m_page - 1)];
    return m_params.common;
}

void FilterSubtractionDialog::SelectPage(int page)
{
    if (page == m_page)
        return;
    // Rebuilding the bar or setting its index would emit currentChanged and re-enter SelectPage
    // before m_page is updated.
    const QSignalBlocker block(m_tabs);
    if (page >= 1) {
        const int parts = int(m_partNames.size());
        // Parts without an entry start as copies of the common one, so switching to per-image
        // settings begins with the file already chosen; existing entries are kept.
        if (int(m_params.individual.size()) < parts)
            m_params.individual.resize(std::size_t(parts), m_params.common);
        if (m_tabs->count() != parts) {
            while (m_tabs->count() > 0)
                m_tabs->removeTab(0);
            for (int i = 0; i < parts; ++i)
                m_tabs->addTab(QString("%1: %2").arg(i + 1).arg(m_partNames[i]));
        }
        // With 3 parts, page 5 becomes 3. The inner max keeps the upper bound at 1 when there are
        // no parts, since std::clamp needs its bounds in order.
        page = std::clamp(page, 1, std::max(1, parts));
        m_tabs->setCurrentIndex(page - 1);
    } else {
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
    }
    // Set before Fill, because SelectedEntry finds the entry through m_page.
    m_page = page;
    m_pageDialog->Fill(SelectedEntry());
}

void FilterSubtractionDialog::accept()
{
    // Switching modes in the dialog keeps the entries of both, so the unused mode is turned off
    // only here. Just the source is cleared; the paths stay in the parameters.
    if (m_perImage->isChecked()) {
        m_params.common.source = SubtractParams::SourceNone;
    } else {
        for (SubtractParams& entry : m_params.individual)
            entry.source = SubtractParams::SourceNone;
    }
    QDialog::accept();
}

} // namespace tessaro
