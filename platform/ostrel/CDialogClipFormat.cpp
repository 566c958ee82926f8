/*
 * Passes the format and the show flag from the registry to two function-local statics, from there
 * to the controls, and on each toggle back to the statics; the registry is written only after OK.
 * DoModal has to run before the static getters say anything about the stored choice, since until
 * then they answer bitmap and true. After a cancel they give the last clicked state, which the
 * next DoModal replaces with the stored one.
 */
#include "platform/ostrel/CDialogClipFormat.h"

#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

constexpr const char* kShowKey = "ShowClipDialog";

// The shared values of every instance for the rest of the run (user-interface thread only).
int& SharedFormat()
{
    static int format = CDialogClipFormat::FormatBitmap;
    return format;
}

bool& SharedShow()
{
    static bool show = true;
    return show;
}

} // namespace

CDialogClipFormat::CDialogClipFormat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDialogClipFormat"));
    setWindowTitle(CDialogClipCommon::Text("D0160", "Select copy format"));
    auto* layout = new QVBoxLayout(this);
    m_format = CDialogClipCommon::MakeFormatGroup(this);
    layout->addWidget(m_format.group);
    m_onlyWithShift = CDialogClipCommon::MakeOnlyWithShiftBox(this);
    layout->addWidget(m_onlyWithShift);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Every click updates the shared values at once (a cancel does not store them).
    connect(m_format.bitmap, &QRadioButton::toggled, this, [this] { TakeControls(); });
    connect(m_onlyWithShift, &QCheckBox::toggled, this, [this] { TakeControls(); });
}

void CDialogClipFormat::TakeControls()
{
    SharedFormat() = m_format.GetChecked();
    SharedShow() = !m_onlyWithShift->isChecked();
}

int CDialogClipFormat::DoModal()
{
    WinAppRegistry registry{CString(CDialogClipCommon::kSection)};
    SharedFormat() =
        CDialogClipCommon::ToFormat(registry.GetInt(CDialogClipCommon::kFormatKey, FormatBitmap));
    SharedShow() = registry.GetInt(kShowKey, 1) != 0;
    if (!SharedShow() && !CDialogClipCommon::IsShiftHeld())
        return QDialog::Accepted;

    // Check can toggle the bitmap button, and its slot then overwrites SharedShow from a box that
    // is not set yet. With 0 stored and Shift held, an unticked box would turn the flag to true;
    // the copy stays false, so the box still gets its tick.
    const bool show = SharedShow();
    m_format.Check(SharedFormat());
    m_onlyWithShift->setChecked(!show);
    // A control already in the wanted state emits no toggled signal, so the statics are matched to
    // the controls explicitly.
    TakeControls();
    const int result = ModalRunner::Run(*this);
    if (result == QDialog::Accepted) {
        registry.SetInt(CDialogClipCommon::kFormatKey, SharedFormat());
        registry.SetInt(kShowKey, SharedShow() ? 1 : 0);
    }
    return result;
}

int CDialogClipFormat::GetClipFormat()
{
    return SharedFormat();
}

bool CDialogClipFormat::GetShowDialog()
{
    return SharedShow();
}

} // namespace tessaro
