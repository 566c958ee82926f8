/*
 * Edits a DrawBoxObj live, with the box itself as the working state and a snapshot of its
 * properties as the way back. OnInitDialog takes the snapshot, fills the controls, opens a change
 * record with the owner and then connects the signals; from there each edit passes through Change,
 * which surrounds it with view updates. OnOK compares the box with the snapshot to decide how the
 * record is closed, OnCancel writes the snapshot back first, and the destructor closes a record
 * neither of them closed. The box must outlive the dialog.
 */
#include "objectdialogs/CDialogBoxObj.h"
#include "objectdialogs/ColorChooser.h"
#include "objectdialogs/OkCancelButtons.h"

#include "analysis/AnaObjectOwner.h"
#include "app/AppMessageTypes.h"
#include "objectdialogs/CDialogArrowObj.h"
#include "platform/dravune/NoAccelEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace tessaro {

namespace {

QPushButton* MakeChooseButton(const char* id, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(QString::fromLatin1(id));
    return button;
}

// The row has no parent when it is returned; the form layout takes it over in addRow, while the
// three widgets already belong to the dialog.
QHBoxLayout* ColorRow(QPushButton* swatch, QLineEdit* edit, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(swatch);
    row->addWidget(edit);
    row->addWidget(button);
    return row;
}

} // namespace

CDialogBoxObj::CDialogBoxObj(DrawBoxObj& box, QWidget* parent)
    : KeyedDialog(parent), m_box(box), m_text(new NoAccelEdit(this)),
      m_textSwatch(ColorChooser::MakeSwatch("402", this)),
      m_textColor(ColorChooser::MakeColorEdit("505", this)), m_textButton(MakeChooseButton("497", this)),
      m_scale(new QSpinBox(this)), m_lineSwatch(ColorChooser::MakeSwatch("400", this)),
      m_lineColor(ColorChooser::MakeColorEdit("503", this)), m_lineButton(MakeChooseButton("493", this)),
      m_fillSwatch(ColorChooser::MakeSwatch("401", this)),
      m_fillColor(ColorChooser::MakeColorEdit("504", this)), m_fillButton(MakeChooseButton("494", this)),
      m_width(new QSpinBox(this)), m_transparency(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("CDialogBoxObj"));
    setWindowTitle(QStringLiteral("D0159_Box Properties"));
    m_text->setObjectName(QStringLiteral("498"));
    // Tab moves on to the next control instead of putting a tab character into the box's text.
    m_text->setTabChangesFocus(true);
    m_scale->setObjectName(QStringLiteral("495"));
    m_scale->setRange(DrawBoxObj::MinScalePercent, DrawBoxObj::MaxScalePercent);
    m_width->setObjectName(QStringLiteral("491"));
    m_width->setRange(DrawBoxObj::MinLineWidth, DrawBoxObj::MaxLineWidth);
    m_transparency->setObjectName(QStringLiteral("501"));
    // The slider position is the alpha byte of the fill colour itself, with no conversion: 0 is
    // fully transparent and 255 opaque.
    m_transparency->setRange(0, 255);

    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("D0139_Text:"), this), m_text);
    form->addRow(new QLabel(QStringLiteral("D0140_Text color:"), this),
                 ColorRow(m_textSwatch, m_textColor, m_textButton));
    form->addRow(new QLabel(QStringLiteral("D0359_Scale (%):"), this), m_scale);
    form->addRow(new QLabel(QStringLiteral("D0135_Frame color:"), this),
                 ColorRow(m_lineSwatch, m_lineColor, m_lineButton));
    form->addRow(new QLabel(QStringLiteral("D0136_Background:"), this),
                 ColorRow(m_fillSwatch, m_fillColor, m_fillButton));
    form->addRow(new QLabel(QStringLiteral("D0137_Frame width:"), this), m_width);
    form->addRow(new QLabel(QStringLiteral("D0138_Transparency:"), this), m_transparency);
    QDialogButtonBox* buttons = OkCancelButtons::Create(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CDialogBoxObj::~CDialogBoxObj()
{
    // A dialog destroyed without OK or Cancel keeps no change record.
    if (m_changeOpen)
        if (AnaObjectOwner* owner = m_box.GetOwner())
            owner->EndChange(m_area, false, &m_box, ObjectChangeAspect::General);
}

// The order matters: the snapshot is taken before anything can alter the box, and the controls are
// filled before their signals are connected, so filling them does not write rounded or clamped
// values back.
void CDialogBoxObj::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    m_opened = true;
    m_snapshot = m_box.GetProperties();
    m_text->setPlainText(m_snapshot.text.toQString());
    m_transparency->setValue(qAlpha(m_snapshot.fillColor));
    m_width->setValue(m_snapshot.lineWidth);
    // Rounded, not truncated: a scale of 1.15 times 100 comes out just below 115 in floating
    // point, and a plain cast would show 114.
    m_scale->setValue(int(std::lround(m_snapshot.textScale * 100.0)));
    ShowColors();
    if (AnaObjectOwner* owner = m_box.GetOwner()) {
        // The flag records that an owner was there to open the record; OnOK and OnCancel rely on
        // it when they call GetOwner without a test.
        m_area = owner->BeginChange(&m_box);
        m_changeOpen = true;
    }
    connect(m_text, &QPlainTextEdit::textChanged, this,
            [this] { Change([this] { m_box.SetText(CString(m_text->toPlainText())); }); });
    connect(m_width, &QSpinBox::valueChanged, this,
            [this](int value) { Change([this, value] { m_box.SetLineWidth(value); }); });
    // The spin box counts in percent and the box stores a factor, so 150 becomes 1.5.
    connect(m_scale, &QSpinBox::valueChanged, this,
            [this](int value) { Change([this, value] { m_box.SetTextScale(value / 100.0); }); });
    connect(m_transparency, &QSlider::valueChanged, this, [this](int alpha) {
        Change([this, alpha] {
            // The fill is read from the box at the time of the change, so a background colour
            // chosen earlier in the dialog survives and just its alpha is replaced.
            const QRgb fill = m_box.GetFillColor();
            m_box.SetFillColor(qRgba(qRed(fill), qGreen(fill), qBlue(fill), alpha));
        });
    });
    // The swatch opens the colour choice as well as the "..." button; the same holds for the frame
    // and background pairs below.
    for (QPushButton* button : {m_textButton, m_textSwatch})
        connect(button, &QPushButton::clicked, this, [this] { ChooseColor(ColorPart::Text); });
    for (QPushButton* button : {m_lineButton, m_lineSwatch})
        connect(button, &QPushButton::clicked, this, [this] { ChooseColor(ColorPart::Line); });
    for (QPushButton* button : {m_fillButton, m_fillSwatch})
        connect(button, &QPushButton::clicked, this, [this] { ChooseColor(ColorPart::Fill); });
}

// Updates the view on both sides of the edit, since new text, scale or frame width can change what
// the box covers. The edit runs at once, and also when there is no owner or view.
void CDialogBoxObj::Change(const std::function<void()>& change)
{
    AnaObjectOwner* owner = m_box.GetOwner();
    AnaObjectView* view = owner ? owner->GetView() : nullptr;
    if (view)
        view->UpdateObject(&m_box, false);
    change();
    if (view)
        view->UpdateObject(&m_box, false);
}

void CDialogBoxObj::ChooseColor(ColorPart part)
{
    const QRgb current = part == ColorPart::Text   ? m_box.GetTextColor()
                         : part == ColorPart::Line ? m_box.GetLineColor()
                                                   : m_box.GetFillColor();
    // The chooser starts from the colour without its alpha, which is put back afterwards. Picking
    // pure red for a fill of alpha 128 gives qRgba(255, 0, 0, 128), so the slider still agrees
    // with the box.
    QColor color = QColor::fromRgb(qRed(current), qGreen(current), qBlue(current));
    if (!ColorChooser::Choose(color, this))
        return;
    // Red, green and blue are replaced; the alpha stays.
    const QRgb chosenColor = qRgba(color.red(), color.green(), color.blue(), qAlpha(current));
    Change([this, part, chosenColor] {
        if (part == ColorPart::Text)
            m_box.SetTextColor(chosenColor);
        else if (part == ColorPart::Line)
            m_box.SetLineColor(chosenColor);
        else
            m_box.SetFillColor(chosenColor);
    });
    ShowColors();
}

// Reads all three colours from the box instead of remembering them, so the fields match what was
// actually stored. The text is in the blue-green-red order of FormatColorRef.
void CDialogBoxObj::ShowColors()
{
    const auto show = [](QPushButton* swatch, QLineEdit* edit, QRgb color) {
        edit->setText(CDialogArrowObj::FormatColorRef(color));
        ColorChooser::ShowSwatch(*swatch, color);
    };
    show(m_textSwatch, m_textColor, m_box.GetTextColor());
    show(m_lineSwatch, m_lineColor, m_box.GetLineColor());
    show(m_fillSwatch, m_fillColor, m_box.GetFillColor());
}

void CDialogBoxObj::OnOK()
{
    if (m_changeOpen) {
        m_changeOpen = false;
        // The whole property set is compared, so edits that were taken back by hand close the
        // record with false, as Cancel does.
        if (m_snapshot.IsSame(m_box.GetProperties()))
            m_box.GetOwner()->EndChange(m_area, false, &m_box, ObjectChangeAspect::General);
        else
            m_box.GetOwner()->EndChange(m_area, true, &m_box, ObjectChangeAspect::Geometry);
    }
    KeyedDialog::OnOK();
}

void CDialogBoxObj::OnCancel()
{
    // Skipped when the dialog was never initialised, because the snapshot would then not hold the
    // box's properties. All properties return in a single Change, before the record is closed.
    if (m_opened)
        Change([this] { m_box.SetProperties(m_snapshot); });
    if (m_changeOpen) {
        m_changeOpen = false;
        m_box.GetOwner()->EndChange(m_area, false, &m_box, ObjectChangeAspect::General);
    }
    KeyedDialog::OnCancel();
}

} // namespace tessaro
