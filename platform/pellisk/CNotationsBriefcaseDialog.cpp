/*
 * Shows the sets of a briefcase in a list beside a preview. Choosing a row, by the user or through
 * SelectName, changes the current row, whose signal loads that set from its file and hands it to
 * the preview. The names are read once, at construction, and the briefcase is held by reference,
 * so it must outlive the dialog.
 */
#include "platform/pellisk/CNotationsBriefcaseDialog.h"

#include "platform/pellisk/CLegacyNotationsPreviewWnd.h"
#include "platform/pellisk/CNotationsBriefcase.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace tessaro {

CNotationsBriefcaseDialog::CNotationsBriefcaseDialog(const CNotationsBriefcase& briefcase, QWidget* parent)
    : QDialog(parent), m_briefcase(briefcase)
{
    setObjectName(QStringLiteral("NotationsBriefcaseDialog"));
    setWindowTitle(QStringLiteral("Notations Briefcase"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("sets"));
    m_list->addItems(briefcase.GetSetNames());
    m_preview = new CLegacyNotationsPreviewWnd(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    row->addWidget(m_list, 1);
    row->addWidget(m_preview, 2);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &CNotationsBriefcaseDialog::OnCurrentChanged);
    resize(520, 320);
}

CNotationsBriefcaseDialog::~CNotationsBriefcaseDialog() = default;

QString CNotationsBriefcaseDialog::GetSelectedName() const
{
    // The current item is answered whether the dialog was accepted or cancelled, so callers must
    // look at the dialog's result first.
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->text() : QString();
}

bool CNotationsBriefcaseDialog::SelectName(const QString& name)
{
    // The match is on the whole name and case-sensitive: ".default" does not find ".Default". A
    // miss leaves the current choice as it was.
    const QList<QListWidgetItem*> found = m_list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    m_list->setCurrentItem(found.first());
    return true;
}

void CNotationsBriefcaseDialog::OnCurrentChanged()
{
    const std::unique_ptr<CLegacyNotations> set = m_briefcase.LoadSet(GetSelectedName());
    // A set that is missing or broken, or no choice at all, clears the preview instead of leaving
    // the previous set on show.
    m_preview->Show(set ? *set : CLegacyNotations());
}

} // namespace tessaro
