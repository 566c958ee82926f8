/*
 * Keeps a list of panes, each backed by a label in the status bar, and applies every change to
 * both the stored pane and its label. Callers address panes by index, and CommandToIndex turns an
 * id into one. PaneAt does the range check for the indexed methods, so a bad index gives false or
 * an empty value. The stored width, stretch and visible flag let Relayout rebuild the bar without
 * losing settings.
 */
#include "platform/ostrel/CBetterXTPStatusBar.h"

#include <QFontMetrics>
#include <QLabel>

namespace tessaro {

namespace {
constexpr int kTextMargin = 8; // frame and padding around a pane's text, in pixels
}

CBetterXTPStatusBar::CBetterXTPStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
}

CBetterXTPStatusBar::~CBetterXTPStatusBar() = default;

void CBetterXTPStatusBar::SetIndicators(const std::vector<CommandId>& ids)
{
    for (Pane& pane : m_panes) {
        // removeWidget only takes the label out of the bar and hides it; the label still belongs
        // to the bar as its parent and has to be deleted here.
        removeWidget(pane.label);
        delete pane.label;
    }
    m_panes.clear();
    for (CommandId id : ids) {
        Pane pane;
        pane.id = id;
        pane.stretch = id == 0;
        pane.label = new QLabel(this);
        pane.label->setObjectName(QStringLiteral("pane%1").arg(id));
        pane.label->setFrameShape(QFrame::Panel);
        pane.label->setFrameShadow(QFrame::Sunken);
        pane.label->setAutoFillBackground(false);
        m_panes.push_back(pane);
    }
    Relayout();
}

// The stretch factor can only be given in addWidget, so a change means adding the labels again.
// Taking out and appending each pane in turn keeps the order: A B C becomes B C A, then C A B,
// then A B C.
void CBetterXTPStatusBar::Relayout()
{
    for (Pane& pane : m_panes) {
        removeWidget(pane.label);
        addWidget(pane.label, pane.stretch ? 1 : 0);
        // removeWidget hid the label, so the stored visible flag has to be applied again.
        pane.label->setVisible(pane.visible);
        ApplyGeometry(pane);
    }
}

// With duplicate ids the first pane wins.
int CBetterXTPStatusBar::CommandToIndex(CommandId id) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    return -1;
}

CommandId CBetterXTPStatusBar::GetItemID(int index) const
{
    const Pane* pane = PaneAt(index);
    // 0 is also the id of a message pane, so this answer alone does not tell a bad index from that
    // pane.
    return pane ? pane->id : 0;
}

// The pointer is valid only until SetIndicators rebuilds the vector.
CBetterXTPStatusBar::Pane* CBetterXTPStatusBar::PaneAt(int index)
{
    return index >= 0 && index < GetPaneCount() ? &m_panes[static_cast<size_t>(index)] : nullptr;
}

const CBetterXTPStatusBar::Pane* CBetterXTPStatusBar::PaneAt(int index) const
{
    return index >= 0 && index < GetPaneCount() ? &m_panes[static_cast<size_t>(index)] : nullptr;
}

bool CBetterXTPStatusBar::SetPaneText(int index, const CString& text)
{
    Pane* pane = PaneAt(index);
    if (!pane)
        return false;
    const QString value = text.toQString();
    if (pane->label->text() != value)
        pane->label->setText(value);
    return true;
}

CString CBetterXTPStatusBar::GetPaneText(int index) const
{
    const Pane* pane = PaneAt(index);
    return pane ? CString(pane->label->text()) : CString();
}

bool CBetterXTPStatusBar::SetIndicatorText(CommandId id, const CString& text)
{
    // An unknown id becomes index -1, which SetPaneText refuses with false.
    return SetPaneText(CommandToIndex(id), text);
}

void CBetterXTPStatusBar::SetMessageText(const CString& text)
{
    const int index = CommandToIndex(0);
    // Without a pane of id 0 the text goes to the first pane; with no panes at all it is shown as
    // the status bar's own temporary message.
    if (!SetPaneText(index >= 0 ? index : 0, text))
        showMessage(text.toQString());
}

void CBetterXTPStatusBar::ApplyGeometry(Pane& pane)
{
    if (pane.stretch || pane.width <= 0) {
        // setFixedWidth sets both the minimum and the maximum, so both must be reset to let the
        // label size itself again.
        pane.label->setMinimumWidth(0);
        pane.label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        pane.label->setFixedWidth(pane.width);
    }
}

bool CBetterXTPStatusBar::SetPaneWidth(int index, int width)
{
    Pane* pane = PaneAt(index);
    if (!pane || width < 0)
        return false;
    // The width is stored even for a stretching pane, where it takes effect once stretching is
    // turned off. A width of 0 returns the pane to the size of its contents.
    pane->width = width;
    ApplyGeometry(*pane);
    return true;
}

bool CBetterXTPStatusBar::SetPaneWidthFromText(int index, const CString& text)
{
    const Pane* pane = PaneAt(index);
    if (!pane)
        return false;
    const QFontMetrics metrics(pane->label->font());
    // A text 50 pixels wide gives a pane of 58.
    return SetPaneWidth(index, metrics.horizontalAdvance(text.toQString()) + kTextMargin);
}

int CBetterXTPStatusBar::GetPaneWidth(int index) const
{
    const Pane* pane = PaneAt(index);
    return pane ? pane->width : 0;
}

bool CBetterXTPStatusBar::SetPaneStretch(int index, bool stretch)
{
    Pane* pane = PaneAt(index);
    if (!pane)
        return false;
    if (pane->stretch != stretch) {
        pane->stretch = stretch;
        Relayout();
    }
    return true;
}

bool CBetterXTPStatusBar::IsPaneStretch(int index) const
{
    const Pane* pane = PaneAt(index);
    return pane && pane->stretch;
}

bool CBetterXTPStatusBar::SetPaneVisible(int index, bool visible)
{
    Pane* pane = PaneAt(index);
    if (!pane)
        return false;
    pane->visible = visible;
    pane->label->setVisible(visible);
    return true;
}

bool CBetterXTPStatusBar::IsPaneVisible(int index) const
{
    const Pane* pane = PaneAt(index);
    return pane && pane->visible;
}

bool CBetterXTPStatusBar::SetPaneBackgroundColor(int index, const QColor& color)
{
    Pane* pane = PaneAt(index);
    if (!pane)
        return false;
    if (pane->background == color)
        return true;
    pane->background = color;
    // The label paints its Window colour only with autoFillBackground on, so the palette and the
    // flag change together.
    if (color.isValid()) {
        QPalette palette = pane->label->palette();
        palette.setColor(QPalette::Window, color);
        pane->label->setPalette(palette);
        pane->label->setAutoFillBackground(true);
    } else {
        pane->label->setPalette(QPalette());
        pane->label->setAutoFillBackground(false);
    }
    return true;
}

QColor CBetterXTPStatusBar::GetPaneBackgroundColor(int index) const
{
    const Pane* pane = PaneAt(index);
    return pane ? pane->background : QColor();
}

QLabel* CBetterXTPStatusBar::GetPaneLabel(int index) const
{
    const Pane* pane = PaneAt(index);
    return pane ? pane->label : nullptr;
}

// Call this after the widths are set, because UpdateDpi works from the values copied here. A DPI
// of zero or less counts as 96.
void CBetterXTPStatusBar::RememberWidths(int dpi)
{
    m_rememberedDpi = dpi > 0 ? dpi : 96;
    for (Pane& pane : m_panes)
        pane.rememberedWidth = pane.width;
}

void CBetterXTPStatusBar::UpdateDpi(int dpi)
{
    if (dpi <= 0)
        return;
    for (Pane& pane : m_panes) {
        // Panes sized by their contents, or never remembered, keep their present width.
        if (pane.rememberedWidth <= 0)
            continue;
        // Scaling starts from the remembered width, so rounding does not build up: 75 at 96 DPI
        // becomes 93 at 120, and going back gives 75 again, whereas scaling 93 back would give 74.
        pane.width = pane.rememberedWidth * dpi / m_rememberedDpi;
        ApplyGeometry(pane);
    }
}

} // namespace tessaro
