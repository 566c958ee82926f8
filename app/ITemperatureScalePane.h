#pragma once
// ITemperatureScalePane: what the main frame and its application command target ask of the
// temperature-scale window of docking pane 3, which lives in a library above the shell and is made
// by the maker that library registers (MainFrameDocking::AddPaneWindowMaker). The window
// implements this interface; the frame finds it as its pane-3 window (Of).
// User-interface thread only.
class QWidget;

namespace tessaro {

class ITemperatureScalePane
{
public:
    // Palette, Isotherms: the window's palette and isotherms dialogs over its current scale.
    virtual void ShowPaletteDialog() = 0;
    virtual void ShowIsothermsDialog() = 0;
    // The frame enters (true) or leaves (false) print preview; on leaving the window edits the
    // current document's scale again.
    virtual void RebindScale(bool entering) = 0;

    // The interface of a pane window, or null when the window is not a temperature-scale window.
    static ITemperatureScalePane* Of(QWidget* window);

protected:
    ~ITemperatureScalePane() = default;
};

} // namespace tessaro
