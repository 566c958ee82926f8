/*
 * Registers an image command whose handler opens a modal editor for the value range of one
 * document. The constructor copies the range into m_limits, m_low and m_high and fills both rows
 * from them; OnOK parses the fields back into these members, and Run hands them to
 * ThermoDocRangeOI after acceptance. The dialog itself leaves the document's range alone, so
 * Cancel needs no undo. One ScaleValueText serves both directions, which keeps the shown numbers,
 * the unit label and the parsing in agreement.
 */
#include "panes/RangeOfInterestDialog.h"

#include "app/CommandIds.h"
#include "app/SharedHelpers.h"
#include "document/ImageRangeOI.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoCommandTarget.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocRangeOI.h"
#include "document/ThermoView.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/PalScale.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The image command "Range of Interest ...": offered while the document shows an image.
const bool registered = ThermoCommandTarget::AddImageCommand(
    ID_RANGE_OF_INTEREST, {[](ThermoView& view, ThermoDoc* document) {
                               if (document)
                                   RangeOfInterestDialog::Run(*document, &view);
                           },
                           [](ThermoDoc* document) { return document && document->GetThermo() != nullptr; }});

} // namespace

// The dialog keeps a reference to the document, so the document must outlive it. The unit choice
// in m_values is made here once and holds until the dialog is destroyed.
RangeOfInterestDialog::RangeOfInterestDialog(ThermoDoc& document, QWidget* parent)
    : KeyedDialog(parent), m_document(document),
      m_values(document.GetSequencePalScaleFrontEnd().GetPalScale())
{
    setObjectName(QStringLiteral("RangeOfInterestDialog"));
    setWindowTitle(TranslateText("S0025", "Range of Interest").toQString());
    const CThermo* image = document.GetThermo();
    const auto range = ThermoDocRangeOI::Of(document);
    // Without a range object the limits become 0 and the bounds keep their initial 0 and -1. Low
    // above high is the unrestricted form, the same one OnOK writes when neither box is checked.
    m_limits = range ? range->GetRange(image, m_low, m_high) : 0;

    auto* grid = new QGridLayout;
    // Builds one limit's row. The two pointer parameters are references to members, so the call
    // also sets m_lowOn and m_lowValue, or the high pair, which OnOK reads later.
    auto row = [&](int index, const char* key, const char* text, int bit, double value, QCheckBox*& on,
                   QLineEdit*& edit) {
        on = new QCheckBox(TranslateText(key, text).toQString(), this);
        on->setObjectName(bit == PixelMaskRangeOI::LimitLow ? QStringLiteral("LowLimit")
                                                            : QStringLiteral("HighLimit"));
        edit = new QLineEdit(this);
        edit->setObjectName(bit == PixelMaskRangeOI::LimitLow ? QStringLiteral("LowValue")
                                                              : QStringLiteral("HighValue"));
        const bool checked = (m_limits & bit) != 0;
        on->setChecked(checked);
        edit->setEnabled(checked);
        // A bound whose limit is off stays blank. OnOK stores a copy of the other bound there, and
        // showing it would look like a limit the user had typed.
        if (checked)
            edit->setText(m_values.Format(value).toQString());
        // Connected after setChecked, so that setting the initial state does not move the focus.
        // The lambda copies the pointer; capturing the parameter by reference would dangle once
        // the constructor returns.
        connect(on, &QCheckBox::toggled, edit, [edit](bool enabled) {
            edit->setEnabled(enabled);
            if (enabled)
                edit->setFocus();
        });
        grid->addWidget(on, index, 0);
        grid->addWidget(edit, index, 1);
        grid->addWidget(new QLabel(m_values.GetUnit().toQString(), this), index, 2);
    };
    row(0, "CV0600", "Low limit", PixelMaskRangeOI::LimitLow, m_low, m_lowOn, m_lowValue);
    row(1, "CV0601", "High limit", PixelMaskRangeOI::LimitHigh, m_high, m_highOn, m_highValue);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

RangeOfInterestDialog::~RangeOfInterestDialog() = default;

// The dialog lives on the stack, and its getters are read only after the modal loop has ended with
// acceptance. A document without an image returns before any dialog is made.
void RangeOfInterestDialog::Run(ThermoDoc& document, QWidget* parent)
{
    if (!document.GetThermo())
        return;
    RangeOfInterestDialog dialog(document, parent);
    const bool accepted = ModalRunner::Run(dialog) == QDialog::Accepted;
    // The image may have gone while the dialog was open.
    const CThermo* image = document.GetThermo();
    if (!accepted || !image)
        return;
    // The image was fetched again after the loop, so the range goes to the image the document
    // holds now, even when that is not the one whose range was shown.
    if (const auto range = ThermoDocRangeOI::Of(document))
        range->SetRange(image, dialog.GetLimits(), dialog.GetLow(), dialog.GetHigh(), true);
    document.SetModifiedFlag(true);
}

// An unchecked limit counts as read and leaves result as the caller set it, so leftover text in a
// disabled field cannot block OK. A checked limit needs a text that Parse accepts.
bool RangeOfInterestDialog::ReadLimit(QCheckBox* on, QLineEdit* value, double& result)
{
    if (!on->isChecked())
        return true;
    if (m_values.Parse(CString(value->text()), result))
        return true;
    // Focus and selection are set before the message, so the rejected text is ready to be
    // overtyped when the message closes.
    value->setFocus();
    value->selectAll();
    PEMessageBox(TranslateText("S0050", "Please, enter a correct temperature value."), PE_MB_ICONWARNING);
    return false;
}

void RangeOfInterestDialog::OnOK()
{
    // The work is done on local copies. Each refusal below returns before a member is written, so
    // the getters keep the previous range.
    double low = m_low;
    double high = m_high;
    // The short circuit stops at the first bad field: with both texts wrong, only the low one is
    // reported.
    if (!ReadLimit(m_lowOn, m_lowValue, low) || !ReadLimit(m_highOn, m_highValue, high))
        return;
    const int limits = (m_lowOn->isChecked() ? PixelMaskRangeOI::LimitLow : 0) |
                       (m_highOn->isChecked() ? PixelMaskRangeOI::LimitHigh : 0);
    // Equal limits are refused too: 20 and 20 fail because 20 < 20 is false, while 20 and 20.5
    // pass. A single limit skips this test, since there is nothing to compare it with.
    if (limits == (PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh) && !(low < high)) {
        m_lowValue->setFocus();
        PEMessageBox(TranslateText("CV0602", "The low limit must be below the high limit."),
                     PE_MB_ICONWARNING);
        return;
    }
    // The bound of a missing limit takes the other bound: a stored range whose low lies above its
    // high reads back as unrestricted, so a single limit must not leave one behind.
    m_limits = limits;
    // For example, a low limit of 30 alone stores 30 and 30, and a high limit of 80 alone stores
    // 80 and 80. The bits in m_limits tell which of the two numbers really restricts.
    switch (limits) {
    case PixelMaskRangeOI::LimitLow:
        m_low = m_high = low;
        break;
    case PixelMaskRangeOI::LimitHigh:
        m_low = m_high = high;
        break;
    case PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh:
        m_low = low;
        m_high = high;
        break;
    // Neither box is checked: low is deliberately put above high here, which marks the range as
    // unrestricted.
    default:
        m_low = 0.0;
        m_high = -1.0;
        break;
    }
    KeyedDialog::OnOK();
}

} // namespace tessaro
