#pragma once
// CDialogEmissivity: the modal editor of the image's correction parameters: emissivity, ambient
// (reflected) temperature and the image type's extra parameters (atmosphere and dew point, in the
// parameter inspector below the two fields), edited on a copy of the document's parameter set.
// The caller applies GetParameters after OK when IsChanged. Switching the dew point on or changing
// it moves the palette's dew-point isotherm at once (CDewPointSentry), before OK; Cancel puts the
// isotherm back as it was.
//
// Read-only while automation mode runs or when the image cannot be compensated: every field and
// OK are disabled, and OK acts as Cancel. The emissivity must lie in 0.01 .. the maximum (1, or 3
// for images whose second flag word carries 2); the ambient temperature, typed in the display
// unit, between 0 and 100000 K. A refused value keeps the dialog open with a message and the
// field focused.
// User-interface thread only.
#include "corrections/CDewPointSentry.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/norvaly/CCorrectParameterSet.h"

#include <QPointer>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace tessaro {

class AnaObject;
class CDoubleSpinButtonCtrl;
class CThermo;
class ThermoDoc;

class CDialogEmissivity : public KeyedDialog
{
    Q_OBJECT
public:
    static constexpr double kEmissivityMin = 0.01;

    // `focusEmissivity`: the focus starts on the emissivity (true) or on the ambient (false).
    CDialogEmissivity(ThermoDoc& document, AnaObject* object, bool focusEmissivity,
                      QWidget* parent = nullptr);
    ~CDialogEmissivity() override;

    const CCorrectParameterSet& GetParameters() const { return m_parameters; }
    bool GetResetFlag() const { return m_reset; }
    // Whether the edited set differs from the one the dialog started with, or a reset was asked.
    bool IsChanged() const { return m_reset || !(m_parameters == m_initial); }
    bool IsReadOnly() const { return m_readOnly; }
    // The focus choice of the caller: emissivity (true) or ambient (false).
    bool IsFocusOnEmissivity() const { return m_focusEmissivity; }
    double GetEmissivityMax() const;

    // Parses the fields into the edited set; a field whose text is still the one shown for a value
    // keeps that value exactly. Not quiet: a refused value shows its message, takes the focus and
    // answers false.
    bool ValidateAndStore(bool quiet);
    // Shows a set's values in the fields (and takes all of them into the edited set).
    void ShowValues(const CCorrectParameterSet& set);
    // The emissivity table: its choice replaces the emissivity, other unconfirmed typing is dropped.
    void OnEmissivityTable();

    CDoubleSpinButtonCtrl& GetEmissivityEdit() const { return *m_emissivity; }
    CDoubleSpinButtonCtrl& GetAmbientEdit() const { return *m_ambient; }
    // The inspector's controls, by parameter tag (and tag_dew_point for the dew-point switch).
    QWidget* GetInspectorControl(const char* tag) const;
    QDoubleSpinBox* GetDewPointValue() const { return m_dewPointValue; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CThermo* GetImage() const;
    void BuildInspector(QWidget* place);
    void ShowInspectorValues();
    void OnInspectorChanged(const char* tag, double value);
    void OnDewPointEdited();
    void ApplyRows();
    void ApplyReadOnly();

    QPointer<ThermoDoc> m_document;
    AnaObject* m_object;
    const bool m_focusEmissivity;
    CCorrectParameterSet m_parameters;
    CCorrectParameterSet m_initial; // the set the dialog started with
    CDewPointSentry m_sentry;
    bool m_readOnly = false;
    bool m_filling = false;
    bool m_reset = false;

    QLabel* m_emissivityLabel;
    CDoubleSpinButtonCtrl* m_emissivity;
    QPushButton* m_tableButton;
    QLabel* m_ambientLabel;
    CDoubleSpinButtonCtrl* m_ambient;
    QWidget* m_inspector = nullptr;
    QCheckBox* m_resetBox;
    // The field texts ShowValues wrote for the edited set's values.
    QString m_shownEmissivity;
    QString m_shownAmbient;
    QPushButton* m_okButton = nullptr;
    struct InspectorRow
    {
        const char* tag;
        QWidget* control;
    };
    std::vector<InspectorRow> m_rows;
    QCheckBox* m_dewPointOn = nullptr;
    QDoubleSpinBox* m_dewPointValue = nullptr;
};

} // namespace tessaro
