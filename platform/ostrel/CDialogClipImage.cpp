/*
 * Moves four settings from the registry into members, from there into the controls, and after OK
 * back through the members to the registry. Unlike CDialogClipFormat, nothing is shared between
 * instances and clicks change no member while the dialog runs: a cancel leaves format, placement
 * and scale as loaded. The show flag is the exception, being taken from its box after either
 * answer. The getters give the member defaults until DoModal has run.
 */
#include "platform/ostrel/CDialogClipImage.h"

#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

constexpr const char* kPlacementKey = "Placement";
constexpr const char* kScaleKey = "IncludeScale";
constexpr const char* kShowKey = "ShowClipImageDialog";

struct PlacementButton
{
    const char* name;
    const char* key;
    const char* text;
    int code;
};

// The row order is the order on the screen and differs from the codes (2, 1, 3, 0), so each button
// carries its code along. The constructor indexes this table up to the size of m_placements, so
// both must keep the same length.
const PlacementButton kPlacementButtons[] = {
    {"235", "TA001606", "Original size whole image", CDialogClipImage::PlacementOriginal},
    {"236", "D0148", "Standard size whole image", CDialogClipImage::PlacementStandard},
    {"237", "TA001607", "Enlarged standard size", CDialogClipImage::PlacementEnlarged},
    {"238", "D0147", "As laid out on the screen", CDialogClipImage::PlacementScreen},
};

} // namespace

CDialogClipImage::CDialogClipImage(int mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("CDialogClipImage"));
    setWindowTitle(CDialogClipCommon::Text("D0160", "Select copy format"));
    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size of the parts it shows.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* placement = new QGroupBox(CDialogClipCommon::Text("D0330", "Placement"), this);
    auto* placementLayout = new QVBoxLayout(placement);
    for (std::size_t i = 0; i < m_placements.size(); ++i) {
        const PlacementButton& button = kPlacementButtons[i];
        auto* radio = new QRadioButton(CDialogClipCommon::Text(button.key, button.text), placement);
        radio->setObjectName(QString::fromLatin1(button.name));
        placementLayout->addWidget(radio);
        m_placements[i] = {radio, button.code};
    }
    layout->addWidget(placement);

    m_scale = new QCheckBox(CDialogClipCommon::Text("D0149", "Include temperature scale"), this);
    m_scale->setObjectName(QStringLiteral("407"));
    layout->addWidget(m_scale);

    m_formatGroup = CDialogClipCommon::MakeFormatGroup(this);
    layout->addWidget(m_formatGroup.group);
    // Hidden controls are still created, loaded and read. Without ModeFormat the stored format
    // thus passes through the hidden group, and LoadControls and TakeControls need no test of the
    // mode.
    m_formatGroup.group->setHidden((m_mode & ModeFormat) == 0);

    m_onlyWithShift = CDialogClipCommon::MakeOnlyWithShiftBox(this);
    layout->addWidget(m_onlyWithShift);
    m_onlyWithShift->setHidden((m_mode & ModeSkippable) == 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CDialogClipImage::ToPlacement(int stored)
{
    // The range test relies on PlacementScreen (0) and PlacementEnlarged (3) being the lowest and
    // highest codes with no gap between them: -1 and 4 both give 2.
    return stored >= PlacementScreen && stored <= PlacementEnlarged ? stored : PlacementOriginal;
}

int CDialogClipImage::DoModal()
{
    WinAppRegistry registry{CString(CDialogClipCommon::kSection)};
    m_format = CDialogClipCommon::ToFormat(
        registry.GetInt(CDialogClipCommon::kFormatKey, CDialogClipCommon::FormatBitmap));
    // A missing entry gives the standard size, while an entry with an unknown code gives the
    // original size.
    m_placement = ToPlacement(registry.GetInt(kPlacementKey, PlacementStandard));
    m_includeScale = registry.GetInt(kScaleKey, 1) != 0;
    m_showDialog = registry.GetInt(kShowKey, 1) != 0;
    // Without ModeSkippable a stored 0 is ignored and the dialog runs. On a skip the members
    // already hold the loaded values for the getters, and nothing is written.
    if ((m_mode & ModeSkippable) && !m_showDialog && !CDialogClipCommon::IsShiftHeld())
        return QDialog::Accepted;

    LoadControls();
    const int result = ModalRunner::Run(*this);
    if (result == QDialog::Accepted) {
        TakeControls();
        registry.SetInt(CDialogClipCommon::kFormatKey, m_format);
        registry.SetInt(kPlacementKey, m_placement);
        registry.SetInt(kScaleKey, m_includeScale ? 1 : 0);
    } else {
        m_showDialog = !m_onlyWithShift->isChecked();
    }
    registry.SetInt(kShowKey, m_showDialog ? 1 : 0);
    return result;
}

void CDialogClipImage::LoadControls()
{
    // Qt ignores setChecked(false) on the checked button of an exclusive group; the one matching
    // button, when set, clears the others. ToPlacement makes sure that one of the four codes
    // matches.
    for (const auto& [radio, code] : m_placements)
        radio->setChecked(code == m_placement);
    m_formatGroup.Check(m_format);
    m_scale->setChecked(m_includeScale);
    m_onlyWithShift->setChecked(!m_showDialog);
}

void CDialogClipImage::TakeControls()
{
    m_placement = PlacementOriginal;
    for (const auto& [radio, code] : m_placements)
        if (radio->isChecked())
            m_placement = code;
    m_format = m_formatGroup.GetChecked();
    m_includeScale = m_scale->isChecked();
    m_showDialog = !m_onlyWithShift->isChecked();
}

} // namespace tessaro
