#pragma once
// FilterTempOffsetDialog: edits the parameters of a temperature-offset filter: a constant offset
// in the unit of the image's values, or an offset script typed into a collapsible script area.
// Scripts are checked against the document (FilterOutsideAccess) before the dialog closes; a
// refused script keeps it open after a message box with the reason. Read-only, every control is
// disabled and OK acts as Cancel. Modal; the caller copies the parameters out after OK.
// User-interface thread only.
#include "filters/AnaFilterTempOffset.h"
#include "platform/framework/KeyedDialog.h"

#include <functional>

class QLabel;
class QRadioButton;
class QRect;

namespace tessaro {

class CDoubleSpinButtonCtrl;
class FilterOutsideAccess;
class NoAccelEdit;

class FilterTempOffsetDialog : public KeyedDialog
{
    Q_OBJECT
public:
    // Largest magnitude of a constant offset.
    static constexpr double kOffsetLimit = 10000.0;

    FilterTempOffsetDialog(const TempOffsetParams& params, bool mainOffset, bool readOnly,
                           FilterOutsideAccess* access, QWidget* parent = nullptr);
    ~FilterTempOffsetDialog() override;

    void SetPlacement(const QRect* placement);
    void GetParams(TempOffsetParams& params) const { params = m_params; }
    bool IsScriptMode() const;
    bool IsScriptAreaShown() const;
    CDoubleSpinButtonCtrl& GetValueControl() const { return *m_value; }
    NoAccelEdit& GetScriptEdit() const { return *m_scriptEdit; }

    void OnModeClicked();

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    CThermo* GetImage() const;
    void UpdateControls();
    void UpdateUnitLabel();
    void ApplyReadOnly();
    void ShowScriptArea(bool show);
    // The spin box shows temperature differences in the display unit.
    bool ShowsTemperature() const;

    TempOffsetParams m_params;
    const bool m_mainOffset;
    const bool m_readOnly;
    FilterOutsideAccess* m_access;
    const QRect* m_placement = nullptr;
    QRadioButton* m_constant;
    QRadioButton* m_script;
    CDoubleSpinButtonCtrl* m_value;
    QLabel* m_unit;
    NoAccelEdit* m_scriptEdit;
    QWidget* m_okButton = nullptr;
};

} // namespace tessaro
