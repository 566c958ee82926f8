/*
 * Lets the user state the real length and unit of a ruler. OnInitDialog fills the controls from
 * the ruler, and nothing is written back until OnOK has accepted the input, so Cancel has nothing
 * to undo. When length or unit differs, OnOK sets both between the owner's BeginChange and
 * EndChange.
 */
#include "objectdialogs/CDialogRulerObj.h"
#include "objectdialogs/OkCancelButtons.h"

#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaRulerObj.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/PEMessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

CDialogRulerObj::CDialogRulerObj(AnaRulerObj& ruler, QWidget* parent)
    : KeyedDialog(parent), m_ruler(ruler), m_unit(new QComboBox(this)), m_length(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CDialogRulerObj"));
    setWindowTitle(QStringLiteral("D0336_Ruler Properties"));
    m_unit->setObjectName(QStringLiteral("197"));
    m_length->setObjectName(QStringLiteral("590"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("D0337_Length:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("D0338_Unit:"), this), 0, 1);
    grid->addWidget(m_length, 1, 0);
    grid->addWidget(m_unit, 1, 1);
    QDialogButtonBox* buttons = OkCancelButtons::Create(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // A ruler whose two points coincide has no image length to divide by.
    if (!(m_ruler.GetSegment().Length() > 0.0)) {
        // The negated comparison above also lets a length that is not a number lead to this note.
        auto* note = new QLabel(
            QString::fromUtf8(
                TranslateText("CV0350", "This ruler has no length on the image; it cannot calibrate it.")
                    .GetString()),
            this);
        note->setObjectName(QStringLiteral("no_length_note"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addWidget(buttons);
}

CDialogRulerObj::~CDialogRulerObj() = default;

void CDialogRulerObj::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    const CCoordinateSystem units;
    for (int i = 0; i < CCoordinateSystem::GetUnitCount(); ++i) {
        const CCoordinateUnit& unit = units.GetUnit(i);
        if (unit.IsPixel())
            continue;
        // Leaving out the pixel unit makes rows and unit indexes differ, so the index travels as
        // item data. If pixel were unit 0, unit 2 would stand in row 1.
        m_unit->addItem(QString::fromUtf8(unit.GetName(false).GetString()), i);
        // When no entry matches, as for a ruler measured in pixels, the combo box stays on its
        // first entry.
        if (i == m_ruler.GetUnit())
            m_unit->setCurrentIndex(m_unit->count() - 1);
    }
    m_initialUnit = m_unit->currentData().toInt();
    CString text;
    text.Format("%g", m_ruler.GetLength());
    m_length->setText(QString::fromUtf8(text.GetString()));
}

void CDialogRulerObj::OnOK()
{
    double length = 0.0;
    // Zero is refused like text that is not a number. Returning before the base class OnOK keeps
    // the dialog open, with the focus back on the length.
    if (!StringToDouble(CString(m_length->text().toUtf8().constData()), length) || length == 0.0) {
        PEMessageBox(TranslateText("S0064", "Invalid input."), PE_MB_ICONWARNING);
        m_length->setFocus();
        return;
    }
    const int unit = m_unit->currentData().toInt();
    // With both values unchanged the owner is not called at all, so no change record is opened.
    if (length != m_ruler.GetLength() || unit != m_ruler.GetUnit()) {
        AnaObjectOwner* owner = m_ruler.GetOwner();
        // BeginChange comes before the setters so that the owner is told while the ruler still has
        // its old values. A ruler without an owner gets an empty area and is still updated.
        const ObjectsUpdateArea area = owner ? owner->BeginChange(&m_ruler) : ObjectsUpdateArea();
        m_ruler.SetLength(length);
        m_ruler.SetUnit(unit);
        if (owner)
            owner->EndChange(area, true, &m_ruler, ObjectChangeAspect::Geometry);
    }
    KeyedDialog::OnOK();
}

} // namespace tessaro
