#pragma once
// The two visual themes and the choice between them. Both are process-wide singletons, made on
// first use and destroyed at exit; each holds its two stylers and hands out references to them.
//
// The theme id comes from the product configuration: key "VisualTheme" of section "General" of
// the per-instance settings (AppConfig), 0 the default theme, 1 the modern one. The application
// may set the id itself (SetVisualThemeId) before its first window is made.
#include "app/IVisualTheme.h"
#include "platform/ostrel/ControlStylers.h"

#include <QColor>

#include <memory>

namespace tessaro {

// A colour with every channel changed by delta (clamped to 0..255); alpha is kept.
QColor Brightness(const QColor& color, int delta);

// The theme id of the product configuration (see above); 0 when not configured.
int GetConfiguredVisualThemeId();
// Overrides the configured theme id for the rest of the run; -1 goes back to the configuration.
void SetVisualThemeId(int themeId);
// The theme id in force: the override, else the configured one.
int GetVisualThemeId();

// Built from the platform's colours: the workspace colour is the palette's workspace (dark) colour.
class CVisualThemeDefault : public IVisualTheme
{
public:
    static const CVisualThemeDefault& Instance();

    int GetThemeId() const override { return 0; }
    QColor GetWorkspaceColor() const override;
    QColor GetPanelColor(bool maximized) const override;
    int GetBorderWidth(int dpi) const override;
    int GetInnerWidth(int dpi) const override;
    CRefcountPtr<ISplitterStyler> GetSplitterStyler() const override;
    CRefcountPtr<IRolloutStyler> GetRolloutStyler() const override;

private:
    CVisualThemeDefault();
    CRefcountPtr<ISplitterStyler> m_splitterStyler;
    CRefcountPtr<IRolloutStyler> m_rolloutStyler;
};

// A darker workspace, ribbed splitters and flat rollout captions.
class CVisualThemeModern : public IVisualTheme
{
public:
    // The flat rollout caption of the modern theme.
    class CRolloutStylerModern : public IRolloutStyler, public IRefCounterT<>
    {
    public:
        CRolloutStylerModern();
        int GetMetric(int dpi, int index) const override;
        QColor GetColor(int index) const override;
        void DrawCaption(const QWidget& window, QPainter& painter, const QRect& captionRect,
                         const QRect& textRect, bool emphasized) const override;

    private:
        CCaptionStylerFlat m_captionStyler;
    };

    static const CVisualThemeModern& Instance();

    int GetThemeId() const override { return 1; }
    QColor GetWorkspaceColor() const override;
    QColor GetPanelColor(bool maximized) const override;
    int GetBorderWidth(int dpi) const override;
    int GetInnerWidth(int dpi) const override;
    CRefcountPtr<ISplitterStyler> GetSplitterStyler() const override;
    CRefcountPtr<IRolloutStyler> GetRolloutStyler() const override;

private:
    CVisualThemeModern();
    CRefcountPtr<ISplitterStyler> m_splitterStyler;
    CRefcountPtr<IRolloutStyler> m_rolloutStyler;
};

} // namespace tessaro
