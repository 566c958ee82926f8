/*
 * Edits a DrawArrowObj live: each control writes straight into the arrow through Change, so the
 * arrow itself holds the working state and the dialog keeps just the four values it started with.
 * OnInitDialog saves those values, fills the controls, opens a change record with the arrow's
 * owner and connects the signals last. OnOK, OnCancel or, failing both, the destructor closes that
 * record, with m_changeOpen making sure it is closed once. The arrow is held by reference and has
 * to outlive the dialog.
 */
#include "objectdialogs/CDialogArrowObj.h"
#include "objectdialogs/ColorChooser.h"
#include "objectdialogs/OkCancelButtons.h"

#include "analysis/AnaObjectOwner.h"
#include "analysis/DrawArrowObj.h"
#include "app/AppMessageTypes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaro {

// The controls are built and laid out here but stay unfilled and unconnected until OnInitDialog;
// the arrow is not read or changed yet.
CDialogArrowObj::CDialogArrowObj(DrawArrowObj& arrow, QWidget* parent)
    : KeyedDialog(parent), m_arrow(arrow), m_lineType(new QComboBox(this)), m_weight(new QSpinBox(this)),
      m_arrowStyle(new QComboBox(this)), m_colorText(new QPushButton(this)), m_swatch(new QPushButton(this)),
      m_colorButton(new QPushButton(QStringLiteral("..."), this))
{
    setObjectName(QStringLiteral("CDialogArrowObj"));
    setWindowTitle(QStringLiteral("D0158_Arrow Properties"));
    m_lineType->setObjectName(QStringLiteral("197"));
    // The item order matters: the index of an entry is passed unchanged to SetLineStyle, and the
    // arrow style list below works the same way with SetArrowStyle.
    m_lineType->addItems({QStringLiteral("Line"), QStringLiteral("Curve")});
    m_weight->setObjectName(QStringLiteral("492"));
    m_weight->setRange(DrawArrowObj::MinWidth, DrawArrowObj::MaxWidth);
    m_arrowStyle->setObjectName(QStringLiteral("196"));
    m_arrowStyle->addItems({QStringLiteral("----------"), QStringLiteral("<--------"),
                            QStringLiteral("--------->"), QStringLiteral("<------->")});
    m_colorText->setObjectName(QStringLiteral("503"));
    m_colorText->setFlat(true);
    m_swatch->setObjectName(QStringLiteral("400"));
    m_swatch->setFixedSize(40, 20);
    m_colorButton->setObjectName(QStringLiteral("493"));

    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("D0131_Line Type:"), this), m_lineType);
    form->addRow(new QLabel(QStringLiteral("D0132_Line Weight:"), this), m_weight);
    form->addRow(new QLabel(QStringLiteral("D0133_Arrow Style:"), this), m_arrowStyle);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(m_colorText);
    colorRow->addWidget(m_swatch);
    colorRow->addWidget(m_colorButton);
    form->addRow(new QLabel(QStringLiteral("D0134_Color:"), this), colorRow);
    QDialogButtonBox* buttons = OkCancelButtons::Create(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CDialogArrowObj::~CDialogArrowObj()
{
    // A dialog destroyed without OK or Cancel (never shown to the end) keeps no change record.
    if (m_changeOpen)
        if (AnaObjectOwner* owner = m_arrow.GetOwner())
            owner->EndChange(m_area, false, &m_arrow, ObjectChangeAspect::General);
}

// Swaps red and blue compared with QRgb, so the lowest byte is red. Orange with red 255, green 128
// and blue 0 gives 0xFF | 0x80 << 8 | 0, shown as "0x0080FF".
QString CDialogArrowObj::FormatColorRef(QRgb argb)
{
    const unsigned colorRef =
        unsigned(qRed(argb)) | unsigned(qGreen(argb)) << 8 | unsigned(qBlue(argb)) << 16;
    return QString::asprintf("0x%.6X", colorRef);
}

void CDialogArrowObj::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    m_opened = true;
    m_savedColor = m_arrow.GetColor();
    m_savedLineStyle = m_arrow.GetLineStyle();
    m_savedWidth = m_arrow.GetWidth();
    m_savedArrowStyle = m_arrow.GetArrowStyle();
    // Filled before the signals are connected, so showing the saved values does not run Change. A
    // width outside the spin box range is shown clamped while the arrow keeps its own.
    m_lineType->setCurrentIndex(m_savedLineStyle);
    m_weight->setValue(m_savedWidth);
    m_arrowStyle->setCurrentIndex(m_savedArrowStyle);
    ShowColor();
    if (AnaObjectOwner* owner = m_arrow.GetOwner()) {
        // The area returned here must be handed back to EndChange, so it is kept for the dialog's
        // whole life. Without an owner no record is opened and the edits still reach the arrow.
        m_area = owner->BeginChange(&m_arrow);
        m_changeOpen = true;
    }
    connect(m_lineType, &QComboBox::currentIndexChanged, this,
            [this](int index) { Change([this, index] { m_arrow.SetLineStyle(index); }); });
    connect(m_arrowStyle, &QComboBox::currentIndexChanged, this,
            [this](int index) { Change([this, index] { m_arrow.SetArrowStyle(index); }); });
    connect(m_weight, &QSpinBox::valueChanged, this,
            [this](int value) { Change([this, value] { m_arrow.SetWidth(value); }); });
    for (QPushButton* button : {m_colorButton, m_swatch, m_colorText})
        connect(button, &QPushButton::clicked, this, &CDialogArrowObj::ChooseColor);
}

// Tells the view about the arrow both before and after the change, because an edit can alter the
// area it covers. With no owner or no view the change is applied alone.
void CDialogArrowObj::Change(const std::function<void()>& change)
{
    AnaObjectOwner* owner = m_arrow.GetOwner();
    AnaObjectView* view = owner ? owner->GetView() : nullptr;
    if (view)
        view->UpdateObject(&m_arrow, false);
    change();
    if (view)
        view->UpdateObject(&m_arrow, false);
}

void CDialogArrowObj::ChooseColor()
{
    QColor color = QColor::fromRgba(m_arrow.GetColor());
    if (!ColorChooser::Choose(color, this))
        return;
    // The chosen colour is stored fully opaque, whatever alpha the arrow had before.
    Change([this, color] { m_arrow.SetColor(qRgba(color.red(), color.green(), color.blue(), 0xFF)); });
    ShowColor();
}

void CDialogArrowObj::ShowColor()
{
    const QRgb color = m_arrow.GetColor();
    m_colorText->setText(FormatColorRef(color));
    ColorChooser::ShowSwatch(*m_swatch, color);
}

void CDialogArrowObj::OnOK()
{
    // Compares end states, not edits: a width taken from 3 to 5 and back to 3 counts as unchanged,
    // and the record is closed with false.
    const bool changed = m_arrow.GetColor() != m_savedColor || m_arrow.GetLineStyle() != m_savedLineStyle ||
                         m_arrow.GetWidth() != m_savedWidth || m_arrow.GetArrowStyle() != m_savedArrowStyle;
    if (m_changeOpen) {
        // Cleared first so that the destructor does not close the record again. The flag is set
        // just when an owner was found, which is why GetOwner is used below without a test.
        m_changeOpen = false;
        if (changed)
            m_arrow.GetOwner()->EndChange(m_area, true, &m_arrow, ObjectChangeAspect::Geometry);
        else
            m_arrow.GetOwner()->EndChange(m_area, false, &m_arrow, ObjectChangeAspect::General);
    }
    KeyedDialog::OnOK();
}

void CDialogArrowObj::OnCancel()
{
    // Before OnInitDialog has run the saved values are still zeros, and restoring them would
    // overwrite the arrow. The four setters share one Change, so the view is told once before and
    // once after them all.
    if (m_opened)
        Change([this] {
            m_arrow.SetColor(m_savedColor);
            m_arrow.SetLineStyle(m_savedLineStyle);
            m_arrow.SetWidth(m_savedWidth);
            m_arrow.SetArrowStyle(m_savedArrowStyle);
        });
    // Closed after the restore, so the owner sees the arrow in its old state when the record ends.
    if (m_changeOpen) {
        m_changeOpen = false;
        m_arrow.GetOwner()->EndChange(m_area, false, &m_arrow, ObjectChangeAspect::General);
    }
    KeyedDialog::OnCancel();
}

} // namespace tessaro
