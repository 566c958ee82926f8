#pragma once
// ProcessControlPanelStyler: the rollout styler of the automation panel. It draws as the current
// theme's rollout styler does, except for the pane colour (index 0), which the panel gives: the
// alarm colour of its headers (ProcessControlPanel::GetHeaderColor).
#include "platform/dravune/RefCount.h"
#include "platform/ostrel/IRolloutStyler.h"

namespace tessaro {

class ProcessControlPanel;

class ProcessControlPanelStyler : public IRolloutStyler, public IRefCounterT<>
{
public:
    // The panel is not owned (it owns the styler through its container); `inner` is the theme's.
    ProcessControlPanelStyler(const ProcessControlPanel& panel, CRefcountPtr<IRolloutStyler> inner);

    int GetMetric(int dpi, int index) const override;
    QColor GetColor(int index) const override;
    void DrawCaption(const QWidget& window, QPainter& painter, const QRect& captionRect,
                     const QRect& textRect, bool emphasized) const override;

private:
    const ProcessControlPanel& m_panel;
    CRefcountPtr<IRolloutStyler> m_inner;
};

} // namespace tessaro
