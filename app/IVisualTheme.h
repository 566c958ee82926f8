#pragma once
// IVisualTheme: the colours and sizes of the program's own window frames under the current
// visual theme: the workspace colour, the background of image panels, the border of MDI child
// frames and of the workspace, and the stylers of splitters and rollout captions. Two themes
// exist (VisualTheme.h); GetVisualTheme() gives the one that is current for the run.
#include "platform/ostrel/IRolloutStyler.h"
#include "platform/ostrel/ISplitterStyler.h"

#include <QColor>

namespace tessaro {

class IVisualTheme
{
public:
    virtual ~IVisualTheme() = default;

    // 0 for the default theme, 1 for the modern one.
    virtual int GetThemeId() const = 0;
    // Colour of the empty MDI workspace and of the frames' outer border.
    virtual QColor GetWorkspaceColor() const = 0;
    // Background of image panels: the workspace colour while their frame is maximised, else a
    // brighter shade of it.
    virtual QColor GetPanelColor(bool maximized) const = 0;
    // Border width of MDI child frames and of the workspace for a window's DPI.
    virtual int GetBorderWidth(int dpi) const = 0;
    // Width of the inner frame line inside that border.
    virtual int GetInnerWidth(int dpi) const = 0;
    // The theme's shared stylers; each call hands out a new reference.
    virtual CRefcountPtr<ISplitterStyler> GetSplitterStyler() const = 0;
    virtual CRefcountPtr<IRolloutStyler> GetRolloutStyler() const = 0;
};

// The current theme: the modern theme when the configured theme id is 1, else the default theme.
const IVisualTheme& GetVisualTheme();

} // namespace tessaro
