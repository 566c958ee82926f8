/*
 * Lets the user choose language, temperature unit, value precision, date format and distance unit
 * on one settings page. OnInitDialog builds the controls and fills them from the settings in
 * force; OnOK reads them back and writes to the same program-wide stores. Every list entry carries
 * its code or number as item data, so neither its text nor its position decides what is stored. A
 * change asks for a restart, except a language choice that is refused or returns to the active
 * one.
 */
#include "app/AppSettingsGeneralPage.h"

#include "app/SystemLog.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CLanguageManager.h"
#include "platform/dravune/DistanceUnitConverter.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/TempUnitConv.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>

#include <algorithm>

namespace tessaro {

namespace {

// Bounds both the spin box and the clamp in OnOK.
constexpr int kMaxPagePrecision = 2;

QString Name(int id)
{
    return QString::number(id);
}

// Selects the entry whose item data is `value`; none when no entry has it.
void SelectByData(QComboBox& list, int value)
{
    list.setCurrentIndex(list.findData(value));
}

} // namespace

AppSettingsGeneralPage::AppSettingsGeneralPage(QWidget* parent)
    : AppSettingsPage(CString("S0103_General"), parent)
{
    setObjectName(QStringLiteral("AppSettingsGeneralPage"));
}

AppSettingsGeneralPage::~AppSettingsGeneralPage() = default;

// The controls are children of the page, so Qt deletes them with it.
void AppSettingsGeneralPage::OnInitDialog()
{
    m_language = new QListWidget(this);
    m_language->setObjectName(Name(IDC_LANGUAGE));
    m_language->setSortingEnabled(true);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(Name(IDC_TEMPERATURE_UNIT));
    m_precision = new QSpinBox(this);
    m_precision->setObjectName(Name(IDC_PRECISION));
    m_precision->setAlignment(Qt::AlignRight);
    m_precision->setGroupSeparatorShown(false);
    m_dateFormat = new QComboBox(this);
    m_dateFormat->setObjectName(Name(IDC_DATE_FORMAT));
    m_distanceUnit = new QComboBox(this);
    m_distanceUnit->setObjectName(Name(IDC_DISTANCE_UNIT));

    auto* layout = new QFormLayout(this);
    layout->addRow(new QLabel(QStringLiteral("D0312_Language:"), this), m_language);
    layout->addRow(new QLabel(QStringLiteral("D0314_Temperature unit:"), this), m_unit);
    layout->addRow(new QLabel(QStringLiteral("D0315_Value precision:"), this), m_precision);
    layout->addRow(new QLabel(QStringLiteral("D0313_Date format:"), this), m_dateFormat);
    layout->addRow(new QLabel(QStringLiteral("D0319_Distance unit:"), this), m_distanceUnit);

    FillLanguages();
    FillUnits();
    // A converter precision of 3 would be cut to 2 by the spin box, and OnOK would then store 2.
    m_precision->setRange(0, kMaxPagePrecision);
    m_precision->setValue(TempUnitConv::Instance().GetPrecision());
    FillDateFormats();
    FillDistanceUnits();

    // Connected only after filling: setCurrentItem and setValue can emit these signals too and
    // would mark the page modified before the user touched it. The combo boxes use activated,
    // which reports user choices only.
    const auto modified = [this] { SetModified(true); };
    connect(m_language, &QListWidget::currentRowChanged, this, modified);
    connect(m_unit, &QComboBox::activated, this, modified);
    connect(m_precision, &QSpinBox::valueChanged, this, modified);
    connect(m_dateFormat, &QComboBox::activated, this, modified);
    connect(m_distanceUnit, &QComboBox::activated, this, modified);
    AppSettingsPage::OnInitDialog();
}

// Each item sorts itself into the list as it is created and may shift the rows, so the active
// language is selected by item pointer, not by row. StoreLanguage rebuilds the language from the
// code kept in the item.
void AppSettingsGeneralPage::FillLanguages()
{
    for (const CUiLanguage& language : CLanguageManager::Instance().GetAllLanguages()) {
        auto* item = new QListWidgetItem(language.GetDisplayName().toQString(), m_language);
        item->setData(Qt::UserRole, language.GetCode());
        if (language.IsActive())
            m_language->setCurrentItem(item);
    }
}

void AppSettingsGeneralPage::FillUnits()
{
    for (int number = 0; number < TempUnitConv::UnitCount; ++number) {
        const auto unit = static_cast<TemperatureUnit>(number);
        m_unit->addItem(
            QStringLiteral("[%1] - %2")
                .arg(TempUnitConv::UnitSymbol(unit).toQString(), TempUnitConv::UnitName(unit).toQString()),
            number);
    }
    // Sorting by text moves entries away from their unit numbers, so the selection is made
    // afterwards and by item data. If no entry matches, the index becomes -1 and OnOK keeps the
    // unit in force.
    m_unit->model()->sort(0);
    SelectByData(*m_unit, static_cast<int>(TempUnitConv::Instance().GetUnit()));
}

void AppSettingsGeneralPage::FillDateFormats()
{
    // The loop steps by one and includes both ends, so the format constants must stay consecutive.
    for (int format = CDateTime::formatDayMonthYear; format <= CDateTime::formatYearMonthDay; ++format)
        m_dateFormat->addItem(CDateTime::GetDateWildcard(format, 2).toQString(), format);
    m_dateFormat->model()->sort(0);
    SelectByData(*m_dateFormat, CDateTime::GetDateFormat());
}

void AppSettingsGeneralPage::FillDistanceUnits()
{
    for (int unit = 0; unit < DistanceUnitConverter::UnitCount; ++unit)
        m_distanceUnit->addItem(GetDistanceUnitSelectionDisplayString(unit).toQString(), unit);
    SelectByData(*m_distanceUnit, DistanceUnitConverter::GetDistanceUnit());
}

// Returns false only when the system cannot use the selected language; no selection counts as
// success. `restart` is set when a language other than the active one is saved and is otherwise
// left alone, so the caller must initialise it.
bool AppSettingsGeneralPage::StoreLanguage(bool& restart)
{
    const QListWidgetItem* item = m_language->currentItem();
    if (!item)
        return true;
    const CUiLanguage language(item->data(Qt::UserRole).toString());
    QString reason;
    if (!language.CheckSystemCompatibility(&reason)) {
        // The other settings of the page are still stored: only the language is not taken.
        const CString text(
            QStringLiteral("The language %1 cannot be used on this system, so the program keeps "
                           "its current language; the other settings are stored. Reason: %2")
                .arg(language.GetDisplayName().toQString(), reason));
        SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
        PEMessageBox(text, PE_MB_OK | PE_MB_ICONWARNING);
        return false;
    }
    // Example: A is active and B was saved by an earlier OK. Choosing A again finds B stored and
    // overwrites it with A, without asking for a restart, as A is already in use.
    if (!language.IsActive()) {
        CLanguageManagerSettings::instance().Save(language.GetDisplayName());
        restart = true;
    } else if (const CString stored = CLanguageManagerSettings::instance().Load();
               !stored.IsEmpty() && stored != language.GetDisplayName()) {
        // A choice made earlier in this run and not yet in effect is taken back.
        CLanguageManagerSettings::instance().Save(language.GetDisplayName());
    }
    return true;
}

void AppSettingsGeneralPage::OnOK()
{
    // The controls exist only once OnInitDialog has run, so a page never opened stores nothing.
    if (!IsInitialised())
        return;
    bool restart = false;
    StoreLanguage(restart);

    TempUnitConv& converter = TempUnitConv::Instance();
    const int unitIndex = m_unit->currentIndex();
    const auto unit = unitIndex >= 0 ? static_cast<TemperatureUnit>(m_unit->itemData(unitIndex).toInt())
                                     : converter.GetUnit();
    const int precision = std::clamp(m_precision->value(), 0, kMaxPagePrecision);
    // Unit and precision are stored together: a change to either writes both.
    if (unit != converter.GetUnit() || precision != converter.GetPrecision()) {
        converter.RememberSettings(unit, precision);
        restart = true;
    }

    const int formatIndex = m_dateFormat->currentIndex();
    const int format =
        formatIndex >= 0 ? m_dateFormat->itemData(formatIndex).toInt() : CDateTime::GetDateFormat();
    // Compared before SetDateFormat, as afterwards the old format could no longer be read.
    if (format != CDateTime::GetDateFormat())
        restart = true;
    CDateTime::SetDateFormat(format);

    // Kept from before the setter runs: it is the fallback when nothing is selected and the value
    // the restart test compares with.
    const int previousDistanceUnit = DistanceUnitConverter::GetDistanceUnit();
    const int distanceIndex = m_distanceUnit->currentIndex();
    const int distanceUnit =
        distanceIndex >= 0 ? m_distanceUnit->itemData(distanceIndex).toInt() : previousDistanceUnit;
    DistanceUnitConverter::SetDistanceUnit(distanceUnit);
    if (restart || distanceUnit != previousDistanceUnit)
        RequestRestart();
}

} // namespace tessaro
