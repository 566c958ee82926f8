/*
 * Edits a label live: the controls write straight into the AnaLabelObj and the view is updated at
 * once, so the user sees the result before OK. OnInitDialog saves the caption, displayed values
 * and appearance, fills the controls and opens a change on the label's owner. OnOK closes that
 * change, with a record if something differs, and OnCancel writes the saved state back first.
 * m_filling marks the times when the code itself sets the controls, so that their signals are not
 * taken for edits.
 */
#include "objectdialogs/LabelObjectDialog.h"
#include "objectdialogs/ColorChooser.h"
#include "objectdialogs/OkCancelButtons.h"

#include "analysis/AnaLabelObj.h"
#include "analysis/AnaObjectOwner.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "objectdialogs/CDialogArrowObj.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/ModalRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

void ShowColor(QRgb color, QLineEdit* edit, QPushButton* swatch)
{
    edit->setText(CDialogArrowObj::FormatColorRef(color));
    ColorChooser::ShowSwatch(*swatch, color);
}

} // namespace

LabelObjectDialog::LabelObjectDialog(AnaLabelObj& label, QWidget* parent)
    : KeyedDialog(parent), m_label(label), m_caption(new NoAccelEdit(this)), m_values(new QTreeWidget(this)),
      m_hide(new QCheckBox(QStringLiteral("TA001515_Hide label"), this)), m_scale(new QSpinBox(this)),
      m_textColor(ColorChooser::MakeColorEdit("505", this)),
      m_textSwatch(ColorChooser::MakeSwatch("402", this)),
      m_arrowColor(ColorChooser::MakeColorEdit("506", this)),
      m_arrowSwatch(ColorChooser::MakeSwatch("403", this)),
      m_fillColor(ColorChooser::MakeColorEdit("504", this)),
      m_fillSwatch(ColorChooser::MakeSwatch("401", this)), m_transparency(new QSlider(Qt::Horizontal, this)),
      m_showArrow(new QCheckBox(QStringLiteral("D0362_Show connecting arrow:"), this)),
      m_storeDefault(new QPushButton(QStringLiteral("**(D0363_By Default) ..."), this)),
      m_resetDefault(new QPushButton(QStringLiteral("D0364_Reset to Default"), this))
{
    setObjectName(QStringLiteral("LabelObjectDialog"));
    setWindowTitle(QStringLiteral("D0354_Label Properties"));
    m_caption->setObjectName(QStringLiteral("498"));
    m_caption->setFixedHeight(48);
    m_values->setObjectName(QStringLiteral("355"));
    m_values->setColumnCount(2);
    m_values->setHeaderHidden(true);
    m_values->setRootIsDecorated(false);
    m_hide->setObjectName(QStringLiteral("838"));
    m_scale->setObjectName(QStringLiteral("588"));
    m_scale->setRange(20, 500);
    m_transparency->setObjectName(QStringLiteral("501"));
    m_transparency->setRange(0, 255);
    m_showArrow->setObjectName(QStringLiteral("591"));
    m_storeDefault->setObjectName(QStringLiteral("525"));
    m_resetDefault->setObjectName(QStringLiteral("526"));
    auto* textButton = new QPushButton(QStringLiteral("..."), this);
    textButton->setObjectName(QStringLiteral("497"));
    auto* arrowButton = new QPushButton(QStringLiteral("..."), this);
    arrowButton->setObjectName(QStringLiteral("495"));
    auto* fillButton = new QPushButton(QStringLiteral("..."), this);
    fillButton->setObjectName(QStringLiteral("494"));

    auto* contents = new QGroupBox(QStringLiteral("D0355_Contents"), this);
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->addWidget(new QLabel(QStringLiteral("D0356_Caption:"), contents));
    contentsLayout->addWidget(m_caption);
    contentsLayout->addWidget(new QLabel(QStringLiteral("D0357_Values to show:"), contents));
    contentsLayout->addWidget(m_values);

    auto* appearance = new QGroupBox(QStringLiteral("D0358_Appearance"), this);
    auto* grid = new QGridLayout(appearance);
    grid->addWidget(m_hide, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("D0359_Scale (%):"), appearance), 1, 0);
    grid->addWidget(m_scale, 1, 1);
    // The three colour rows take grid rows 2 to 4, so the transparency slider lands in row 5, the
    // arrow box in row 6 and the two default buttons in row 7. A colour row added here moves the
    // later ones down by itself.
    const struct
    {
        const char* label;
        QLineEdit* edit;
        QPushButton* swatch;
        QPushButton* button;
    } rows[] = {{"D0360_Text color:", m_textColor, m_textSwatch, textButton},
                {"D0361_Arrow color:", m_arrowColor, m_arrowSwatch, arrowButton},
                {"D0136_Background:", m_fillColor, m_fillSwatch, fillButton}};
    int row = 2;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.label), appearance), row, 0);
        grid->addWidget(r.edit, row, 1);
        grid->addWidget(r.swatch, row, 2);
        grid->addWidget(r.button, row, 3);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("D0138_Transparency:"), appearance), row, 0);
    grid->addWidget(m_transparency, row++, 1, 1, 3);
    grid->addWidget(m_showArrow, row++, 0, 1, 4);
    grid->addWidget(m_storeDefault, row, 0, 1, 2);
    grid->addWidget(m_resetDefault, row, 2, 1, 2);

    QDialogButtonBox* buttons = OkCancelButtons::Create(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(contents);
    layout->addWidget(appearance);
    layout->addWidget(buttons);

    // The swatch and its "..." button do the same thing. These clicks can be connected already
    // here because filling the controls does not cause them; the signals that filling does cause
    // are connected at the end of OnInitDialog.
    connect(textButton, &QPushButton::clicked, this, [this] { ChooseColor(ColorPart::Text); });
    connect(m_textSwatch, &QPushButton::clicked, this, [this] { ChooseColor(ColorPart::Text); });
    connect(arrowButton, &QPushButton::clicked, this, [this] { ChooseColor(ColorPart::Arrow); });
    connect(m_arrowSwatch, &QPushButton::clicked, this, [this] { ChooseColor(ColorPart::Arrow); });
    connect(fillButton, &QPushButton::clicked, this, [this] { ChooseColor(ColorPart::Fill); });
    connect(m_fillSwatch, &QPushButton::clicked, this, [this] { ChooseColor(ColorPart::Fill); });
}

LabelObjectDialog::~LabelObjectDialog()
{
    // Still open here only if neither OnOK nor OnCancel has run. Ending the change without a
    // record keeps the owner from being left with one that was begun and never finished.
    if (m_changeOpen)
        if (AnaObjectOwner* owner = m_label.GetOwner())
            owner->EndChange(m_area, false, &m_label, ObjectChangeAspect::General);
}

void LabelObjectDialog::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    // Tells OnCancel that the saved state below is real. Without it, cancelling a dialog that was
    // never initialised would write an empty caption and value list into the label.
    m_opened = true;
    m_filling = true;
    m_savedCaption = m_label.GetCaption();
    m_label.GetDisplayedValues(m_savedValues);
    m_savedAppearance = m_label.GetAppearance();
    m_caption->setPlainText(m_savedCaption.toQString());
    ShowAppearance();

    // The present values of the labelled object, checked when the label shows them.
    AnaObjectOwner* owner = m_label.GetOwner();
    // Without an owner or a labelled object the value list stays empty. A target implies an owner,
    // so the loop can use owner without a further test.
    if (AnaObject* target = owner ? owner->GetLabeledObject(&m_label) : nullptr) {
        std::vector<AnaObjectValue> values;
        GetAnaObjectValues(*target, values);
        for (const AnaObjectValue& value : values) {
            if (!(value.flags & AnaObjectValue::FlagPresent))
                continue;
            auto* item = new QTreeWidgetItem(m_values);
            item->setText(0, value.caption.toQString());
            item->setText(
                1, FormatAnaObjectValue(target->GetThermo(), value, owner->GetReferenceTemperature(), true)
                       .toQString());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            const bool shown =
                std::find(m_savedValues.begin(), m_savedValues.end(), value.id) != m_savedValues.end();
            item->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
            // m_ids runs parallel to the rows of the list: the id of row i is m_ids[i]. Skipped
            // values get neither a row nor an id, which keeps the two in step.
            m_ids.push_back(value.id);
        }
    }
    m_values->resizeColumnToContents(0);
    m_filling = false;
    if (owner) {
        // Opened after the controls are filled and before their signals are connected, so the
        // edits made through them fall inside this change. m_area has to be kept, since EndChange
        // takes it back.
        m_area = owner->BeginChange(&m_label);
        m_changeOpen = true;
    }
    UpdateResetButton();

    // The caption handler does not test m_filling: it is connected after the caption was filled,
    // and ShowAppearance does not touch the caption.
    connect(m_caption, &QPlainTextEdit::textChanged, this,
            [this] { Change([this] { m_label.SetCaption(CString(m_caption->toPlainText())); }); });
    connect(m_values, &QTreeWidget::itemChanged, this, [this] { OnValuesChanged(); });
    connect(m_scale, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_filling)
            return;
        Change([this, value] { m_label.SetScalePercent(value); });
        UpdateResetButton();
    });
    connect(m_transparency, &QSlider::valueChanged, this, [this](int alpha) {
        if (m_filling)
            return;
        Change(
            [this, alpha] {
                // The slider value is the alpha itself, 0 for fully transparent and 255 for
                // opaque, and red, green and blue are carried over: a fill of 0x80FFCC00 with the
                // slider at 255 becomes 0xFFFFCC00.
                LabelAppearance look = m_label.GetAppearance();
                look.fillColor =
                    qRgba(qRed(look.fillColor), qGreen(look.fillColor), qBlue(look.fillColor), alpha);
                m_label.SetAppearance(look);
            },
            false);
        UpdateResetButton();
    });
    connect(m_hide, &QCheckBox::toggled, this, [this](bool hidden) {
        if (m_filling)
            return;
        Change([this, hidden] {
            LabelAppearance look = m_label.GetAppearance();
            look.showLabel = !hidden;
            m_label.SetAppearance(look);
        });
        UpdateResetButton();
    });
    connect(m_showArrow, &QCheckBox::toggled, this, [this](bool shown) {
        if (m_filling)
            return;
        Change([this, shown] {
            LabelAppearance look = m_label.GetAppearance();
            look.showArrow = shown;
            m_label.SetAppearance(look);
        });
        UpdateResetButton();
    });
    connect(m_storeDefault, &QPushButton::clicked, this, &LabelObjectDialog::OnStoreDefault);
    connect(m_resetDefault, &QPushButton::clicked, this, &LabelObjectDialog::OnResetToDefault);
}

void LabelObjectDialog::ShowAppearance()
{
    // The previous state is restored at the end instead of a plain false, because OnInitDialog
    // calls this in the middle of its own filling and must stay in that state until its list is
    // complete.
    const bool filling = m_filling;
    m_filling = true;
    const LabelAppearance& look = m_label.GetAppearance();
    ShowColor(look.textColor, m_textColor, m_textSwatch);
    ShowColor(look.arrowColor, m_arrowColor, m_arrowSwatch);
    ShowColor(look.fillColor, m_fillColor, m_fillSwatch);
    // Setting a control to a new value sends its change signal. Without m_filling the handlers
    // would write back to the label and update the view once per control.
    m_transparency->setValue(qAlpha(look.fillColor));
    m_scale->setValue(look.GetScalePercent());
    m_hide->setChecked(!look.showLabel);
    m_showArrow->setChecked(look.showArrow);
    m_filling = filling;
}

// Runs one edit of the label and tells the view about it, by default both before and after, so
// that the old look is handled as well as the new one. Pure colour and alpha edits pass false for
// `before` and update the view once, afterwards. Without an owner or a view the edit is still
// made.
void LabelObjectDialog::Change(const std::function<void()>& change, bool before)
{
    AnaObjectOwner* owner = m_label.GetOwner();
    AnaObjectView* view = owner ? owner->GetView() : nullptr;
    if (view && before)
        view->UpdateObject(&m_label, false);
    change();
    if (view)
        view->UpdateObject(&m_label, false);
}

void LabelObjectDialog::UpdateResetButton()
{
    // Depends on the label's appearance and on the stored defaults, so it has to be called again
    // after a change to either.
    m_resetDefault->setEnabled(!IsEqual(m_label.GetAppearance(), GetLabelDefaults(), false));
}

void LabelObjectDialog::OnValuesChanged()
{
    if (m_filling)
        return;
    // The list is rebuilt from the check marks in row order: with rows 0 and 2 checked it holds
    // m_ids[0] and m_ids[2].
    std::vector<CString> shown;
    for (int i = 0; i < m_values->topLevelItemCount() && std::size_t(i) < m_ids.size(); ++i)
        if (m_values->topLevelItem(i)->checkState(0) == Qt::Checked)
            shown.push_back(m_ids[std::size_t(i)]);
    // Capturing the local list by reference is fine because Change runs the function before it
    // returns.
    Change([this, &shown] { m_label.SetDisplayedValues(shown); });
}

void LabelObjectDialog::ChooseColor(ColorPart part)
{
    // A copy is edited, and target refers to the chosen colour inside it. The label itself stays
    // unchanged while the colour dialog is open and after it is cancelled.
    LabelAppearance look = m_label.GetAppearance();
    QRgb& target = part == ColorPart::Text    ? look.textColor
                   : part == ColorPart::Arrow ? look.arrowColor
                                              : look.fillColor;
    QColor color = QColor::fromRgb(qRed(target), qGreen(target), qBlue(target));
    if (!ColorChooser::Choose(color, this))
        return;
    // The colour takes the chosen RGB and keeps its alpha.
    target = qRgba(color.red(), color.green(), color.blue(), qAlpha(target));
    Change([this, look] { m_label.SetAppearance(look); }, false);
    // Refreshes the colour's text and swatch, which do not follow the label by themselves.
    ShowAppearance();
    UpdateResetButton();
}

void LabelObjectDialog::OnStoreDefault()
{
    const CString text = TranslateText(
        "S0198", "Current appearance will be remembered as the appearance by default for all new labels.");
    // The question runs through the modal runner, so that tests answer it like any dialog.
    QMessageBox question(QMessageBox::Information, QApplication::applicationDisplayName(), text.toQString(),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    question.setDefaultButton(QMessageBox::Ok);
    // A message box reports the button pressed and not QDialog::Accepted, hence the comparison
    // with Ok.
    if (ModalRunner::Run(question) != QMessageBox::Ok)
        return;
    // The defaults are stored at once, apart from the open change, so cancelling the label dialog
    // later does not take them back. A failed save is reported and the dialog goes on.
    if (!SaveLabelDefaults(m_label.GetAppearance()))
        PEMessageBox(CString("The default label appearance could not be saved."), PE_MB_OK | PE_MB_ICONERROR);
    UpdateResetButton();
}

void LabelObjectDialog::OnResetToDefault()
{
    // An edit like the others: it belongs to the open change, and Cancel still restores the saved
    // appearance.
    Change([this] { m_label.SetAppearance(GetLabelDefaults()); });
    ShowAppearance();
    UpdateResetButton();
}

void LabelObjectDialog::OnOK()
{
    std::vector<CString> values;
    // The present state is read from the label and not from the controls, since the edits are
    // already in it. A caption that was changed and typed back to its old text therefore counts as
    // unchanged.
    m_label.GetDisplayedValues(values);
    const bool changed = m_label.GetCaption() != m_savedCaption || values != m_savedValues ||
                         !IsEqual(m_label.GetAppearance(), m_savedAppearance, true);
    // A hidden label is about to be deleted (with its own undo record): no change record.
    const bool keep = changed && m_label.GetAppearance().showLabel;
    if (m_changeOpen) {
        // Cleared before the change is ended, so that the destructor does not end it a second
        // time. The owner needs no null test, because m_changeOpen is set only when there was one.
        m_changeOpen = false;
        m_label.GetOwner()->EndChange(m_area, keep, &m_label,
                                      keep ? ObjectChangeAspect::Geometry : ObjectChangeAspect::General);
    }
    KeyedDialog::OnOK();
}

void LabelObjectDialog::OnCancel()
{
    // The saved state goes back while the change is still open, and through Change, so the view
    // follows. The change is then ended without a record, as nothing is left to undo.
    if (m_opened)
        Change([this] {
            m_label.SetCaption(m_savedCaption);
            m_label.SetDisplayedValues(m_savedValues);
            m_label.SetAppearance(m_savedAppearance);
        });
    if (m_changeOpen) {
        m_changeOpen = false;
        m_label.GetOwner()->EndChange(m_area, false, &m_label, ObjectChangeAspect::General);
    }
    KeyedDialog::OnCancel();
}

} // namespace tessaro
