#pragma once
// AppSettingsGeneralPage: the General page of the settings sheet: language, temperature unit and
// precision, date format and distance unit. Language, unit and precision take effect at the next
// start; date format and distance unit at once for new texts. Any change asks (once per sheet)
// whether to restart the program now.
#include "app/AppSettingsPage.h"

class QComboBox;
class QListWidget;
class QSpinBox;

namespace tessaro {

class AppSettingsGeneralPage : public AppSettingsPage
{
    Q_OBJECT
public:
    // Control numbers, used as the controls' object names.
    static constexpr int IDC_LANGUAGE = 352;
    static constexpr int IDC_TEMPERATURE_UNIT = 197;
    static constexpr int IDC_PRECISION = 562;
    static constexpr int IDC_DATE_FORMAT = 565;
    static constexpr int IDC_DISTANCE_UNIT = 566;

    explicit AppSettingsGeneralPage(QWidget* parent = nullptr);
    ~AppSettingsGeneralPage() override;

    void OnOK() override;

    QListWidget* GetLanguageList() const { return m_language; }
    QComboBox* GetUnitList() const { return m_unit; }
    QSpinBox* GetPrecision() const { return m_precision; }
    QComboBox* GetDateFormatList() const { return m_dateFormat; }
    QComboBox* GetDistanceUnitList() const { return m_distanceUnit; }

protected:
    void OnInitDialog() override;

private:
    void FillLanguages();
    void FillUnits();
    void FillDateFormats();
    void FillDistanceUnits();
    // Stores the selected language when it can be used; false (and the user told why) otherwise.
    // Sets `restart` when the language differs from the running one.
    bool StoreLanguage(bool& restart);

    QListWidget* m_language = nullptr; // the controls are owned through the widget tree
    QComboBox* m_unit = nullptr;
    QSpinBox* m_precision = nullptr;
    QComboBox* m_dateFormat = nullptr;
    QComboBox* m_distanceUnit = nullptr;
};

} // namespace tessaro
