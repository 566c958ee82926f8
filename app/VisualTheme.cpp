/*
 * Picks one of two shared theme objects by a numeric id and derives their colours and widths. The
 * id comes from the override when one is set, otherwise from the configuration. Colours are worked
 * out from the application palette on each call, so a palette change shows at the next query,
 * while the stylers are made once with their theme and handed out as shared references.
 */
#include "app/VisualTheme.h"

#include "platform/dravune/AppConfig.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <atomic>

namespace tessaro {

namespace {

// The theme id set by the application; -1 while the configuration decides.
std::atomic<int> g_themeIdOverride{-1};

// The system's application-workspace colour: Qt's MDI area paints its background in the
// palette's dark colour, so that role stands for it.
QColor SystemWorkspaceColor()
{
    return QApplication::palette().color(QPalette::Dark);
}

// Both themes derive the panel colour from their workspace colour by the same rule.
QColor PanelColorOf(const QColor& workspace, bool maximized)
{
    // An unmaximized panel is 50 lighter per channel: workspace 160 gives 210, and 220 stops at
    // 255.
    return maximized ? workspace : Brightness(workspace, 50);
}

int BorderWidthFor(int dpi)
{
    // Three pixels at 96 dpi, rounded down: 120 dpi still gives 3, 144 gives 4, and below 32 the
    // border vanishes.
    return dpi * 3 / 96;
}

} // namespace

QColor Brightness(const QColor& color, int delta)
{
    const auto change = [delta](int channel) { return std::clamp(channel + delta, 0, 255); };
    // The colour may be held in another model such as HSV, so it is converted before its channels
    // are shifted; alpha passes through unchanged.
    const QColor rgb = color.toRgb();
    return QColor(change(rgb.red()), change(rgb.green()), change(rgb.blue()), rgb.alpha());
}

int GetConfiguredVisualThemeId()
{
    return AppConfig::GetInt("General", "VisualTheme", 0);
}

void SetVisualThemeId(int themeId)
{
    // Every negative id becomes -1 and hands the choice back to the configuration; 0 is a real
    // override.
    g_themeIdOverride.store(themeId < 0 ? -1 : themeId);
}

int GetVisualThemeId()
{
    // Loaded once, so the value tested is the value returned even if another thread changes the
    // override in between.
    const int overridden = g_themeIdOverride.load();
    return overridden >= 0 ? overridden : GetConfiguredVisualThemeId();
}

const IVisualTheme& GetVisualTheme()
{
    const CVisualThemeModern& modern = CVisualThemeModern::Instance();
    // An id that matches no theme ends at the default one, so callers get a valid theme for any
    // configured number.
    if (GetVisualThemeId() == modern.GetThemeId())
        return modern;
    return CVisualThemeDefault::Instance();
}

// --- default theme ---

CVisualThemeDefault::CVisualThemeDefault()
    : m_splitterStyler(new CSplitterStylerFlat(1)), m_rolloutStyler(new CRolloutStylerNative(1))
{}

const CVisualThemeDefault& CVisualThemeDefault::Instance()
{
    static const CVisualThemeDefault theme;
    return theme;
}

QColor CVisualThemeDefault::GetWorkspaceColor() const
{
    return SystemWorkspaceColor();
}

QColor CVisualThemeDefault::GetPanelColor(bool maximized) const
{
    return PanelColorOf(GetWorkspaceColor(), maximized);
}

int CVisualThemeDefault::GetBorderWidth(int dpi) const
{
    return BorderWidthFor(dpi);
}

int CVisualThemeDefault::GetInnerWidth(int /*dpi*/) const
{
    return 0;
}

CRefcountPtr<ISplitterStyler> CVisualThemeDefault::GetSplitterStyler() const
{
    return m_splitterStyler;
}

CRefcountPtr<IRolloutStyler> CVisualThemeDefault::GetRolloutStyler() const
{
    return m_rolloutStyler;
}

// --- modern theme ---

CVisualThemeModern::CVisualThemeModern()
    : m_splitterStyler(new CSplitterStylerRibbed(1)), m_rolloutStyler(new CRolloutStylerModern())
{}

const CVisualThemeModern& CVisualThemeModern::Instance()
{
    static const CVisualThemeModern theme;
    return theme;
}

QColor CVisualThemeModern::GetWorkspaceColor() const
{
    // The panel colour builds on this darker shade: system 160 gives workspace 135 and an
    // unmaximized panel of 185.
    return Brightness(SystemWorkspaceColor(), -25);
}

QColor CVisualThemeModern::GetPanelColor(bool maximized) const
{
    return PanelColorOf(GetWorkspaceColor(), maximized);
}

int CVisualThemeModern::GetBorderWidth(int dpi) const
{
    return BorderWidthFor(dpi);
}

int CVisualThemeModern::GetInnerWidth(int /*dpi*/) const
{
    return 0;
}

CRefcountPtr<ISplitterStyler> CVisualThemeModern::GetSplitterStyler() const
{
    return m_splitterStyler;
}

CRefcountPtr<IRolloutStyler> CVisualThemeModern::GetRolloutStyler() const
{
    return m_rolloutStyler;
}

CVisualThemeModern::CRolloutStylerModern::CRolloutStylerModern() : m_captionStyler(1)
{
    m_captionStyler.SetCaptionStyle(0);
}

int CVisualThemeModern::CRolloutStylerModern::GetMetric(int dpi, int index) const
{
    return RolloutStylerMetric(dpi, index);
}

QColor CVisualThemeModern::CRolloutStylerModern::GetColor(int index) const
{
    return RolloutStylerColor(index);
}

void CVisualThemeModern::CRolloutStylerModern::DrawCaption(const QWidget& window, QPainter& painter,
                                                           const QRect& captionRect, const QRect& textRect,
                                                           bool emphasized) const
{
    // Background and text must get the same state to match, and the background goes first because
    // it would otherwise cover the text.
    const int state = emphasized ? 3 : 1;
    const int dpi = window.logicalDpiX();
    m_captionStyler.DrawBackground(dpi, painter, captionRect, state);
    m_captionStyler.DrawText(dpi, painter, window.windowTitle(), textRect, state);
}

} // namespace tessaro
