#pragma once
// AppSettingsScalePage: the Temperature Scale page of the settings sheet: the default palette
// (with 16 colour bands or the palette's own), the default range (preset, automatic or a custom
// range) and whether the palette and range the user last chose become the defaults of the next
// images. The stored contrast enhancement is shown but cannot be changed here. Apply checks the
// custom range, stores everything in the profile and makes it the defaults of new images.
#include "app/AppSettingsPage.h"
#include "app/ScaleDefaults.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tessaro {

class PaletteComboBox;
class PaletteWindow;

class AppSettingsScalePage : public AppSettingsPage
{
    Q_OBJECT
public:
    static constexpr int IDC_PALETTE = 570;
    static constexpr int IDC_16_COLORS = 1027;
    static constexpr int IDC_PALETTE_PLACE = 582;
    static constexpr int IDC_KEEP_PALETTE = 575;
    static constexpr int IDC_RANGE_PRESET = 649;
    static constexpr int IDC_RANGE_AUTO = 651;
    static constexpr int IDC_RANGE_CUSTOM = 655;
    static constexpr int IDC_CUSTOM_MIN = 662;
    static constexpr int IDC_CUSTOM_MAX = 660;
    static constexpr int IDC_KEEP_RANGE = 579;
    static constexpr int IDC_CONTRAST_FIRST = 7059;

    explicit AppSettingsScalePage(QWidget* parent = nullptr);
    ~AppSettingsScalePage() override;

    bool OnApply() override;

    // The palette definition the controls describe.
    NorvalyPaletteDefinition BuildPaletteDefinition() const;

protected:
    void OnInitDialog() override;

private:
    QWidget* BuildPaletteGroup();
    QWidget* BuildRangeGroup();
    void AddContrastButtons(QWidget& group);
    void UpdateCustomEdits();
    void UpdatePreview();
    // The number in `edit`, or false after telling the user and focusing the edit.
    bool ReadTemperature(QLineEdit& edit, double& value);
    void Refuse(QWidget& focus, const char* key, const char* text);

    ScaleDefaults m_defaults;
    PaletteComboBox* m_palette = nullptr; // the controls are owned through the widget tree
    QCheckBox* m_16Colors = nullptr;
    PaletteWindow* m_preview = nullptr;
    QCheckBox* m_keepPalette = nullptr;
    QRadioButton* m_preset = nullptr;
    QRadioButton* m_auto = nullptr;
    QRadioButton* m_custom = nullptr;
    QLineEdit* m_min = nullptr;
    QLineEdit* m_max = nullptr;
    QCheckBox* m_keepRange = nullptr;
    std::vector<QRadioButton*> m_contrast; // by method number; null for methods without a button
};

} // namespace tessaro
