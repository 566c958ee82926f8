#pragma once
// AppSettingsReportingPage: the Reports page of the settings sheet: screen- or print-optimised
// pictures, their resolution (the display's or a scale of 96 ppi) and an optional background
// colour. OK stores the report settings.
#include "app/AppSettingsPage.h"
#include "app/ReportSettings.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;

namespace tessaro {

class AppSettingsReportingPage : public AppSettingsPage
{
    Q_OBJECT
public:
    static constexpr int IDC_SCREEN_OPTIMIZED = 231;
    static constexpr int IDC_PRINT_OPTIMIZED = 232;
    static constexpr int IDC_RESOLUTION = 395;
    static constexpr int IDC_BACKGROUND = 399;
    static constexpr int IDC_SWATCH = 400;
    static constexpr int IDC_CHOOSE_COLOR = 398;

    explicit AppSettingsReportingPage(QWidget* parent = nullptr);
    ~AppSettingsReportingPage() override;

    void OnOK() override;

    // The kept background colour (0x00BBGGRR) and the colour chooser (tests replace it).
    unsigned GetColor() const { return m_color; }
    using ColorChooser = std::function<bool(QRgb initial, QRgb& chosen)>;
    void SetColorChooserForTesting(ColorChooser chooser) { m_chooser = std::move(chooser); }

protected:
    void OnInitDialog() override;

private:
    void FillResolutions();
    void UpdateSwatch();
    void OnChooseColor();

    ReportSettings m_settings;
    unsigned m_color = 0xFFFFFF;
    ColorChooser m_chooser;
    QRadioButton* m_screen = nullptr; // the controls are owned through the widget tree
    QRadioButton* m_print = nullptr;
    QComboBox* m_resolution = nullptr;
    QCheckBox* m_background = nullptr;
    QFrame* m_swatch = nullptr;
    QPushButton* m_choose = nullptr;
};

} // namespace tessaro
