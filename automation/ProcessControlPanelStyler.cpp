/*
 * Passes the rollout container's styling questions on to the wrapped styler, except for colour 0,
 * which the panel answers.
 */
#include "automation/ProcessControlPanelStyler.h"

#include "automation/ProcessControlPanel.h"

#include <utility>

namespace tessaro {

ProcessControlPanelStyler::ProcessControlPanelStyler(const ProcessControlPanel& panel,
                                                     CRefcountPtr<IRolloutStyler> inner)
    : m_panel(panel), m_inner(std::move(inner))
{}

int ProcessControlPanelStyler::GetMetric(int dpi, int index) const
{
    return m_inner->GetMetric(dpi, index);
}

QColor ProcessControlPanelStyler::GetColor(int index) const
{
    // The panel is asked at each call, so a repaint shows the current alarm state and application
    // mode without the styler having to be told of a change.
    return index == 0 ? m_panel.GetHeaderColor() : m_inner->GetColor(index);
}

void ProcessControlPanelStyler::DrawCaption(const QWidget& window, QPainter& painter,
                                            const QRect& captionRect, const QRect& textRect,
                                            bool emphasized) const
{
    m_inner->DrawCaption(window, painter, captionRect, textRect, emphasized);
}

} // namespace tessaro
