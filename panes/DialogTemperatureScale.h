#pragma once
// DialogTemperatureScale: the temperature-scale window of the main frame's docking pane 3
// ("Scale"). It shows the palette scale of a front end (the current document's, or a stand-alone
// one while no document is loaded): the palette with its isotherms as a vertical bar from the
// lowest value (bottom) to the highest (top), value marks beside it, the shown range's limits and
// the value unit, and the range type. The user chooses the palette, fixes the range by typing its
// limits (or by choosing "Custom"), or lets it follow the images again ("Auto", "Preset"). Every
// change goes to the front end's scale as one user change (OnBeforeUserAction, BeginUserChange,
// the change with this window as sender, EndUserChange), so the document copies it into its
// picture and remembers it as the defaults where the settings ask for it. The window follows every
// event of the scale: a sequence whose range is automatic shows each frame's range.
//
// Its TemperatureScaleSentry, created with the window, binds it to the document that was loaded
// and unbinds it when the document closes. The Palette and Isotherms commands of the application
// reach the palette and isotherms dialogs through ITemperatureScalePane.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "app/ITemperatureScalePane.h"
#include "document/ITemperatureScaleDialog.h"
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/PalScaleEventSink.h"
#include "platform/norvaly/PalScaleFrontEnd.h"

#include <QWidget>

#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tessaro {

class PaletteComboBox;
class PaletteWindow;
class PalScale;
class TemperatureScaleSentry;

class DialogTemperatureScale : public QWidget,
                               public ITemperatureScaleDialog,
                               public ITemperatureScalePane,
                               public PalScaleEventSink,
                               public AppMessageSubscriber
{
    Q_OBJECT
public:
    // The pane's default width and height at 96 dots per inch.
    static constexpr int kWidth96 = 150;
    static constexpr int kHeight96 = 500;

    // Which of `count` evenly spaced value marks over `height` pixels get their text, lines of
    // `lineHeight` pixels: both ends always, an inner mark only where its line keeps clear of
    // the lines shown below it and of the top one (a short scale shows fewer texts, never
    // overlapping ones). Indices from the bottom mark (0) up.
    static std::vector<int> GetShownMarks(int count, int height, int lineHeight);

    // Builds the controls and the sentry, which binds the window to a stand-alone scale at once.
    explicit DialogTemperatureScale(QWidget* parent = nullptr);
    ~DialogTemperatureScale() override;

    // ITemperatureScaleDialog. Null leaves the window without a scale: it shows nothing and every
    // control is disabled.
    void SetPalScaleFrontEnd(PalScaleFrontEnd* frontEnd) override;
    PalScaleFrontEnd* GetPalScaleFrontEnd() const { return m_frontEnd.Get(); }
    TemperatureScaleSentry& GetSentry() const { return *m_sentry; }

    // ITemperatureScalePane: the modal palette and isotherms dialogs over the window's scale;
    // nothing without a scale the user may edit.
    void ShowPaletteDialog() override;
    void ShowIsothermsDialog() override;
    void RebindScale(bool entering) override;

    // The user's changes, as the controls make them; false (nothing changes) without an editable
    // scale. Fixes the range at [min, max] (min must be below max).
    bool SetFixedRange(double min, double max);
    // Lets the range follow the images again: RangePreset, RangeAutomatic or RangeValues.
    bool SetRangeType(int rangeType);
    // Shows the named palette.
    bool SetPaletteName(const CString& name);

    // Bus: the DPI change (22) lays the controls out for the new resolution.
    void OnAppMessage(const AppMessage& message) override;
    // Every event of the scale refreshes the window.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

    QSize sizeHint() const override;

private:
    PalScale* EditableScale() const;
    // Runs `change` as one user change of the scale (flags: bit 0 palette, bit 1 range).
    template <class Change>
    bool RunUserChange(e_PalScaleUserAction action, unsigned flags, Change&& change);
    // Shows the scale's current state in every control.
    void Refresh();
    void OnRangeButton(int id);
    // The typed limits: checked, then applied as the fixed range.
    void OnLimitsEntered();
    void UpdateDpiSizes();

    CRefcountPtr<PalScaleFrontEnd> m_frontEnd;
    PaletteComboBox* m_paletteCombo = nullptr; // the controls are owned by the widget tree
    PaletteWindow* m_bar = nullptr;
    QWidget* m_marks = nullptr;
    QLineEdit* m_maxEdit = nullptr;
    QLineEdit* m_minEdit = nullptr;
    QLabel* m_unitLabel = nullptr;
    QButtonGroup* m_rangeButtons = nullptr;
    std::unique_ptr<TemperatureScaleSentry> m_sentry; // made last, destroyed first
};

} // namespace tessaro
