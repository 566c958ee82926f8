/*
 * Fills a list with the installed languages when the dialog starts and handles the selected one on
 * OK. Each item carries the language code, from which OnOK builds the CUiLanguage again, while the
 * settings hold the display name. OnOK works in a fixed order: check the system, store the choice,
 * close the dialog, then offer the restart. A failure in the first two steps returns early and
 * leaves the dialog open.
 */
#include "platform/ostrel/CDialogLanguage.h"

#include "platform/dravune/CLanguageManager.h"
#include "platform/dravune/CModuleReloader.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/TextTranslation.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

CDialogLanguage::CDialogLanguage(CModuleReloader& reloader, QWidget* parent)
    : KeyedDialog(parent), m_reloader(reloader), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("CDialogLanguage"));
    setWindowTitle(QStringLiteral("M0006_Language"));
    m_list->setObjectName(QStringLiteral("352"));
    m_list->setSortingEnabled(true);
    auto* label = new QLabel(QStringLiteral("D0312_Language:"), this);
    label->setBuddy(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("D0000_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

CDialogLanguage::~CDialogLanguage() = default;

void CDialogLanguage::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    // Clearing first keeps a repeated initialization from listing the languages twice.
    m_list->clear();
    for (const CUiLanguage& language : CLanguageManager::Instance().GetAllLanguages()) {
        auto* item = new QListWidgetItem(language.GetDisplayName().toQString(), m_list);
        item->setData(Qt::UserRole, language.GetCode());
        // The list sorts itself while it is filled, so rows can shift; the item pointer stays
        // valid where a row number would not.
        if (language.IsActive())
            m_list->setCurrentItem(item);
    }
}

void CDialogLanguage::OnOK()
{
    const QListWidgetItem* item = m_list->currentItem();
    // With nothing selected, OK closes the dialog without storing or restarting.
    if (!item) {
        KeyedDialog::OnOK();
        return;
    }
    const CUiLanguage language(item->data(Qt::UserRole).toString());
    QString reason;
    if (!language.CheckSystemCompatibility(&reason)) {
        PEMessageBox(CString(QStringLiteral("%1 cannot be used on this system: %2")
                                 .arg(language.GetDisplayName().toQString(), reason)),
                     PE_MB_OK | PE_MB_ICONWARNING);
        return;
    }
    // The stored choice follows the selection even when it is the running language again (a choice
    // made earlier in this run and not yet in effect is taken back).
    const CString stored = CLanguageManagerSettings::instance().Load();
    // Save stands last in the chain and runs only when the entry has to change. With nothing
    // stored and the running language chosen, no entry is made; with another language stored,
    // choosing the running one overwrites it.
    if (!(stored.IsEmpty() && language.IsActive()) && stored != language.GetDisplayName() &&
        !CLanguageManagerSettings::instance().Save(language.GetDisplayName())) {
        PEMessageBox(CString("The language could not be stored: the settings cannot be saved."),
                     PE_MB_OK | PE_MB_ICONERROR);
        return;
    }
    KeyedDialog::OnOK();
    // The restart is offered only after the choice is stored and the dialog has been told to
    // close, and not at all for the language already running.
    if (!language.IsActive())
        m_reloader.RestartWithQuestion(0, CString());
}

} // namespace tessaro
