/*
 * Shows one palette scale in a set of controls and turns the user's input into changes of that
 * scale. Input from the controls ends in SetFixedRange, SetRangeType or SetPaletteName, and the
 * two dialogs join them in RunUserChange, which brackets each change with the front end's calls.
 * State comes back only through Refresh, which reads the scale anew and is called after a change,
 * on a scale event and on a new binding. The window is a sink of the bound scale exactly as long
 * as m_frontEnd holds its front end.
 */
#include "panes/DialogTemperatureScale.h"

#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "app/MainFrameDocking.h"
#include "app/SharedHelpers.h"
#include "document/TemperatureScaleSentry.h"
#include "panes/IsothermsDialog.h"
#include "panes/PaletteDialog.h"
#include "panes/ScaleValueText.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/PaletteComboBox.h"
#include "platform/ostrel/PaletteWindow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

constexpr int kMarkCount = 5; // value marks beside the bar, both ends included

// The value marks beside the palette bar: evenly spaced values of the shown range, the highest at
// the top, each at the height of its value on the bar (no tick line: it would read as a minus).
class ScaleMarks : public QWidget
{
public:
    explicit ScaleMarks(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ScaleMarks")); }

    // The width hint depends on the texts, so the layout has to be told before the repaint.
    void SetTexts(std::vector<QString> texts)
    {
        m_texts = std::move(texts);
        updateGeometry();
        update();
    }
    const std::vector<QString>& GetTexts() const { return m_texts; }

    QSize sizeHint() const override
    {
        // The sample text sets a least width, so the column does not shrink and grow while short
        // values change. The 8 extra pixels cover the 4 pixel indent used in paintEvent and leave
        // some room at the right.
        int width = fontMetrics().horizontalAdvance(QStringLiteral("-000.0"));
        for (const QString& text : m_texts)
            width = std::max(width, fontMetrics().horizontalAdvance(text));
        return QSize(width + 8, 160);
    }
    QSize minimumSizeHint() const override { return QSize(sizeHint().width(), 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // With a single text, last would be 0 and the division for y below would fail.
        if (m_texts.size() < 2)
            return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics = fontMetrics();
        const int top = 1;
        const int bottom = height() - 2;
        const int last = int(m_texts.size()) - 1;
        // With a height of 203 pixels, bottom is 201 and the span is 200, so mark 1 of 5 lies at y
        // = 201 - 200 * 1 / 4 = 151.
        for (int i : DialogTemperatureScale::GetShownMarks(last + 1, bottom - top, metrics.height())) {
            // Mark i sits at its share of the bar, from the bottom (lowest value) up.
            const int y = bottom - (bottom - top) * i / last;
            // Half the ascent moves the baseline down so that the text is centred on y. The limits
            // keep the top text's ascent and the bottom text's descent inside the widget.
            const int baseline = std::max(
                metrics.ascent(), std::min(y + metrics.ascent() / 2 - 1, height() - metrics.descent() - 1));
            painter.drawText(4, baseline, m_texts[size_t(i)]);
        }
    }

private:
    std::vector<QString> m_texts;
};

// Registers the window as the maker of the main frame's scale pane.
[[maybe_unused]] const bool kRegistered = MainFrameDocking::AddPaneWindowMaker(
    MainFrameDocking::paneScale, [](CMainFrame& frame) { return new DialogTemperatureScale(&frame); });

} // namespace

// Goes up from the bottom and keeps an inner mark when it is a full line away from the last one
// kept and from the top. With 5 marks, height 40 and line height 15, the positions are 0, 10, 20,
// 30 and 40: mark 1 is too near the bottom, mark 2 fits, mark 3 is too near mark 2, and the result
// is 0, 2, 4.
std::vector<int> DialogTemperatureScale::GetShownMarks(int count, int height, int lineHeight)
{
    std::vector<int> shown;
    if (count < 1)
        return shown;
    const int last = count - 1;
    // A single mark has last = 0 and would divide by zero, so it is placed at 0.
    const auto position = [&](int i) { return last > 0 ? height * i / last : 0; };
    shown.push_back(0);
    for (int i = 1; i < last; ++i)
        if (position(i) - position(shown.back()) >= lineHeight && position(last) - position(i) >= lineHeight)
            shown.push_back(i);
    if (last > 0)
        shown.push_back(last);
    return shown;
}

DialogTemperatureScale::DialogTemperatureScale(QWidget* parent)
    : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("DialogTemperatureScale"));

    m_paletteCombo = new PaletteComboBox(this);
    m_paletteCombo->setObjectName(QStringLiteral("PaletteCombo"));
    m_paletteCombo->LoadPalettes();
    // Connected after LoadPalettes, so filling the list cannot reach SetPaletteName.
    connect(m_paletteCombo, &PaletteComboBox::PaletteSelected, this,
            [this](const QString& name) { SetPaletteName(CString(name)); });

    m_maxEdit = new QLineEdit(this);
    m_maxEdit->setObjectName(QStringLiteral("MaxEdit"));
    m_minEdit = new QLineEdit(this);
    m_minEdit->setObjectName(QStringLiteral("MinEdit"));
    // Limits are taken on Enter only, and both edits lead to the same handler because the two
    // values are checked as a pair. Leaving an edit applies nothing.
    for (QLineEdit* edit : {m_maxEdit, m_minEdit})
        connect(edit, &QLineEdit::returnPressed, this, &DialogTemperatureScale::OnLimitsEntered);

    m_bar = new PaletteWindow(this, Qt::Vertical);
    m_bar->setObjectName(QStringLiteral("ScaleBar"));
    m_marks = new ScaleMarks(this);
    m_unitLabel = new QLabel(this);
    m_unitLabel->setObjectName(QStringLiteral("UnitLabel"));
    m_unitLabel->setAlignment(Qt::AlignCenter);

    m_rangeButtons = new QButtonGroup(this);
    auto* preset = new QRadioButton(TranslateText("D0301", "Preset").toQString(), this);
    preset->setObjectName(QStringLiteral("RangePreset"));
    auto* automatic = new QRadioButton(TranslateText("D0303", "Auto").toQString(), this);
    automatic->setObjectName(QStringLiteral("RangeAuto"));
    auto* custom = new QRadioButton(TranslateText("D0305", "Custom:").toQString(), this);
    custom->setObjectName(QStringLiteral("RangeCustom"));
    // The button ids are the range types themselves: OnRangeButton receives the type as its id,
    // and Refresh finds the button to check by the scale's type.
    m_rangeButtons->addButton(preset, PalScaleHost::RangePreset);
    m_rangeButtons->addButton(automatic, PalScaleHost::RangeAutomatic);
    m_rangeButtons->addButton(custom, PalScaleHost::RangeCustom);
    // idClicked comes from a click and not from setChecked, so Refresh can set the buttons without
    // starting a change.
    connect(m_rangeButtons, &QButtonGroup::idClicked, this, &DialogTemperatureScale::OnRangeButton);

    auto* barRow = new QHBoxLayout;
    barRow->addStretch(1);
    barRow->addWidget(m_bar);
    barRow->addWidget(m_marks);
    barRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_paletteCombo);
    layout->addWidget(m_maxEdit);
    layout->addLayout(barRow, 1);
    layout->addWidget(m_minEdit);
    layout->addWidget(m_unitLabel);
    layout->addWidget(preset);
    layout->addWidget(automatic);
    layout->addWidget(custom);
    UpdateDpiSizes();

    // Needs every control in place, because binding a front end runs Refresh, which touches them
    // all.
    m_sentry = std::make_unique<TemperatureScaleSentry>(*this);
    SetEnabled(1);
}

DialogTemperatureScale::~DialogTemperatureScale()
{
    // Messages and the sentry are stopped first, so neither can bind a new front end after the
    // sink is removed. The sink must go because others may still hold the front end, and its scale
    // would keep a pointer to a destroyed window.
    SetEnabled(0);
    m_sentry.reset();
    if (m_frontEnd)
        m_frontEnd->GetPalScale().RemoveSink(*this);
}

QSize DialogTemperatureScale::sizeHint() const
{
    const int dpi = logicalDpiX();
    // At 144 dpi this gives 225 by 750 pixels.
    return QSize(kWidth96 * dpi / 96, kHeight96 * dpi / 96);
}

void DialogTemperatureScale::SetPalScaleFrontEnd(PalScaleFrontEnd* frontEnd)
{
    // Binding the same front end again must not add the window as a sink a second time.
    if (frontEnd == m_frontEnd.Get())
        return;
    CRefcountPtr<PalScaleFrontEnd> kept(frontEnd); // counted before the old one is released
    if (m_frontEnd)
        m_frontEnd->GetPalScale().RemoveSink(*this);
    m_frontEnd = kept;
    if (m_frontEnd)
        m_frontEnd->GetPalScale().AddSink(*this);
    // Also runs for null, which empties and disables the controls.
    Refresh();
}

void DialogTemperatureScale::RebindScale(bool entering)
{
    m_sentry->Rebind(entering);
}

// The one gate for user changes: null without a front end or when its scale is not open to the
// user. The pointer is borrowed from m_frontEnd, so it should be fetched again after anything that
// can rebind the window, such as a modal dialog.
PalScale* DialogTemperatureScale::EditableScale() const
{
    return m_frontEnd && m_frontEnd->IsUserEditable() ? &m_frontEnd->GetPalScale() : nullptr;
}

// The callable makes the change and returns whether it altered anything. EndUserChange is called
// in both cases, so it pairs with BeginUserChange, and gets 0 for a change and 1 for none. A
// callable must therefore not throw, or the bracket stays open.
template <class Change>
bool DialogTemperatureScale::RunUserChange(e_PalScaleUserAction action, unsigned flags, Change&& change)
{
    PalScale* scale = EditableScale();
    if (!scale)
        return false;
    // The front end may be released by what the change sets off (a document closing): hold it.
    const CRefcountPtr<PalScaleFrontEnd> frontEnd = m_frontEnd;
    frontEnd->OnBeforeUserAction(action);
    frontEnd->BeginUserChange(int(flags));
    const bool changed = change(*scale);
    frontEnd->EndUserChange(int(flags), changed ? 0 : 1);
    return changed;
}

bool DialogTemperatureScale::SetFixedRange(double min, double max)
{
    // Written as a negated comparison so that a NaN limit is refused as well as an equal or
    // reversed pair.
    if (!(min < max))
        return false;
    const bool changed =
        RunUserChange(PalScaleActionSetRange, PalScaleEventSink::RangeChanged, [&](PalScale& scale) {
            // The limits go in before the type, so the new custom limits are already there when
            // the range turns custom.
            scale.SetCustomMinMax(min, max, this);
            scale.SetRangeType(PalScaleHost::RangeCustom, this);
            return true;
        });
    Refresh(); // the typed texts give way to the range as the scale shows it
    return changed;
}

bool DialogTemperatureScale::SetRangeType(int rangeType)
{
    // RangeCustom is refused here because it needs limits; SetFixedRange is the way to it.
    if (rangeType != PalScaleHost::RangePreset && rangeType != PalScaleHost::RangeAutomatic &&
        rangeType != PalScaleHost::RangeValues)
        return false;
    const e_PalScaleUserAction action =
        rangeType == PalScaleHost::RangeAutomatic ? PalScaleActionAutoRange : PalScaleActionSetRange;
    const bool changed = RunUserChange(action, PalScaleEventSink::RangeChanged, [&](PalScale& scale) {
        // Choosing the type already in force reports no change, which reaches the front end as 1
        // in EndUserChange.
        if (scale.GetRangeType() == rangeType)
            return false;
        scale.SetRangeType(rangeType, this);
        return true;
    });
    // Runs after a refusal too: the click has already moved the check mark, and this puts it back
    // to the scale's type.
    Refresh();
    return changed;
}

bool DialogTemperatureScale::SetPaletteName(const CString& name)
{
    // An empty result stops here, before any call to the front end. The canonical form is both
    // compared and stored, so the name as passed in never reaches the scale.
    const CString canonical = NorvalyPalette::CanonicalName(name);
    if (canonical.IsEmpty())
        return false;
    const bool changed =
        RunUserChange(PalScaleActionSetPalette, PalScaleEventSink::PaletteChanged, [&](PalScale& scale) {
            if (scale.GetPaletteDefinition().GetPaletteName() == canonical)
                return false;
            scale.GetPaletteDefinition().SetPaletteName(canonical, this);
            return true;
        });
    Refresh();
    return changed;
}

void DialogTemperatureScale::ShowPaletteDialog()
{
    PalScale* scale = EditableScale();
    if (!scale)
        return;
    PaletteDialog dialog(scale->GetPaletteDefinition(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const NorvalyPaletteDefinition chosen = dialog.GetDefinition();
    // The modal loop may have rebound the window, so the pointer taken before the dialog is not
    // used again. RunUserChange looks up the scale that is editable now and does nothing if there
    // is none.
    RunUserChange(PalScaleActionSetPalette, PalScaleEventSink::PaletteChanged, [&](PalScale& edited) {
        // Assign is limited to the parts this dialog edits, and a result of 0 counts as no change.
        return edited.GetPaletteDefinition().Assign(chosen, this, PaletteDialog::kEditedParts) != 0;
    });
    Refresh();
}

void DialogTemperatureScale::ShowIsothermsDialog()
{
    PalScale* scale = EditableScale();
    if (!scale)
        return;
    IsothermsDialog dialog(*scale, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Taken from the dialog as a whole, but only the isotherm part is assigned below, so the
    // palette's other parts keep what the scale holds by then.
    const NorvalyPaletteDefinition chosen = dialog.GetDefinition();
    RunUserChange(PalScaleActionSetPalette, PalScaleEventSink::PaletteChanged, [&](PalScale& edited) {
        return edited.GetPaletteDefinition().Assign(chosen, this, NorvalyPaletteDefinition::PartIsotherms) !=
               0;
    });
    Refresh();
}

void DialogTemperatureScale::OnRangeButton(int id)
{
    if (id != PalScaleHost::RangeCustom) {
        SetRangeType(id);
        return;
    }
    // "Custom" fixes the range shown now.
    PalScale* scale = EditableScale();
    double min = 0.0;
    double max = 0.0;
    // Without a usable range nothing can be fixed, and Refresh moves the check mark from "Custom"
    // back to the button of the real type.
    if (scale && scale->GetRangeMinMax(min, max) && min < max)
        SetFixedRange(min, max);
    else
        Refresh();
}

void DialogTemperatureScale::OnLimitsEntered()
{
    PalScale* scale = EditableScale();
    if (!scale)
        return;
    // The same class formats the limits in Refresh, so text shown in an edit is read back by the
    // rules it was written with.
    const ScaleValueText values(*scale);
    double min = 0.0;
    double max = 0.0;
    QLineEdit* wrong = nullptr;
    CString message;
    // The upper limit is read first, so when both texts are bad the message concerns the upper
    // one. The comparison of the two is made only after both were read.
    if (!values.Parse(CString(m_maxEdit->text()), max))
        wrong = m_maxEdit;
    else if (!values.Parse(CString(m_minEdit->text()), min))
        wrong = m_minEdit;
    if (wrong) {
        message = TranslateText("S0050", "Please, enter a correct temperature value.");
    } else if (!(min < max)) {
        wrong = m_maxEdit;
        message = TranslateText("S0219", "The upper limit should be greater than the lower limit.");
    }
    // Focus and selection are set before the message box, so the user can retype at once after
    // closing it. The scale is untouched and the typed text stays.
    if (wrong) {
        wrong->setFocus();
        wrong->selectAll();
        PEMessageBox(message, PE_MB_ICONWARNING);
        return;
    }
    SetFixedRange(min, max);
}

void DialogTemperatureScale::OnAppMessage(const AppMessage& message)
{
    if (message.type == AppMsg::DpiChanged)
        UpdateDpiSizes();
}

void DialogTemperatureScale::OnPalScaleChanged(PalScale& /*scale*/, unsigned /*flags*/,
                                               const void* /*sender*/)
{
    // Flags and sender are not looked at: whatever the event reports, all controls are read anew
    // from the scale.
    Refresh();
}

void DialogTemperatureScale::UpdateDpiSizes()
{
    const int dpi = logicalDpiX();
    // Multiplying before dividing keeps the fraction: at 120 dpi the bar is 24 * 120 / 96 = 30
    // pixels wide, while 120 / 96 taken first would give 1 and leave it at 24.
    m_bar->setFixedWidth(24 * dpi / 96);
    m_paletteCombo->setIconSize(QSize(48 * dpi / 96, 12 * dpi / 96));
    updateGeometry();
}

void DialogTemperatureScale::Refresh()
{
    // Bound and editable are separate: a scale the user may not edit is still shown in full, with
    // its controls disabled.
    const bool bound = m_frontEnd != nullptr;
    const bool editable = EditableScale() != nullptr;
    m_paletteCombo->setEnabled(editable);
    m_maxEdit->setEnabled(editable);
    m_minEdit->setEnabled(editable);
    for (QAbstractButton* button : m_rangeButtons->buttons())
        button->setEnabled(editable);

    auto* marks = static_cast<ScaleMarks*>(m_marks);
    // Without a front end there is no scale to read, so this branch must return before the
    // reference below is taken.
    if (!bound) {
        m_paletteCombo->SelectPalette(CString());
        for (QLineEdit* edit : {m_maxEdit, m_minEdit})
            edit->clear();
        m_unitLabel->clear();
        marks->SetTexts({});
        m_bar->setVisible(false);
        setToolTip(QString());
        return;
    }

    PalScale& scale = m_frontEnd->GetPalScale();
    const ScaleValueText values(scale);
    m_paletteCombo->SelectPalette(scale.GetPaletteDefinition().GetPaletteName());
    NorvalyPalette palette;
    scale.GetEnhancedContrastPalette(palette);
    m_bar->SetPalette(palette, false);
    m_bar->setVisible(true);
    m_unitLabel->setText(values.GetUnit().toQString());

    double min = 0.0;
    double max = 0.0;
    const bool hasRange = scale.GetRangeMinMax(min, max);
    // An edit the user is typing into keeps the typed text.
    const auto show = [](QLineEdit* edit, const QString& text) {
        if (!(edit->hasFocus() && edit->isModified()))
            edit->setText(text);
    };
    show(m_maxEdit, hasRange ? values.Format(max).toQString() : QString::fromUtf8(NoValueText));
    show(m_minEdit, hasRange ? values.Format(min).toQString() : QString::fromUtf8(NoValueText));
    std::vector<QString> texts;
    // For a range of 20 to 40 the marks are 20, 25, 30, 35 and 40, lowest first, as ScaleMarks
    // expects. Without a range the list stays empty and nothing is painted.
    if (hasRange)
        for (int i = 0; i < kMarkCount; ++i)
            texts.push_back(values.Format(min + (max - min) * i / (kMarkCount - 1)).toQString());
    marks->SetTexts(std::move(texts));

    // The button of the range type; none for a type without one.
    QAbstractButton* typeButton = m_rangeButtons->button(scale.GetRangeType());
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the marks are set. For a type without a button typeButton is null and all of them end
    // up unchecked.
    m_rangeButtons->setExclusive(false);
    for (QAbstractButton* button : m_rangeButtons->buttons())
        button->setChecked(button == typeButton);
    m_rangeButtons->setExclusive(true);

    setToolTip(m_frontEnd->GetTooltipText().toQString());
}

} // namespace tessaro
