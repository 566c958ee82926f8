#pragma once
// IDiagramColorer and CDiagramColorer: the colours, pens and font a diagram, its table and its
// cursors draw with, and the resolution they draw at. Sizes are given for 96 dpi and scaled by
// the colorer's DPI. The window that shows the diagram owns the colorer. CDiagramColorer is a
// value type: an exporter that changes resolution or style copies it before and assigns the copy
// back afterwards.
#include "platform/dravune/DiagramInterfaces.h"
#include "platform/dravune/DpiSource.h"
#include "platform/dravune/TickSource.h"

#include <QColor>
#include <QFont>

#include <array>

namespace tessaro {

enum class DiagramColorRole : int
{
    Background,      // around the plotting field
    Field,           // inside the plotting field
    Axis,            // axis lines and tick marks
    Grid,            // grid lines
    Text,            // tick labels, axis titles, legend
    Cursor,          // default cursor colour
    TableBackground, // details table
    TableText,
    TableGrid,
    Count
};

class IDiagramColorer
{
public:
    virtual ~IDiagramColorer() = default;
    virtual int GetDpi() const = 0;
    virtual void SetDpi(const DpiSource& dpi) = 0;
    // pixels96 at the colorer's resolution, at least 1 when pixels96 is positive.
    virtual int Scale(int pixels96) const = 0;
    virtual double ScaleF(double pixels96) const = 0;
    virtual QColor GetColor(DiagramColorRole role) const = 0;
    // The font of labels and the table, sized for the colorer's resolution.
    virtual QFont GetFont() const = 0;
    // The colour of a cursor that has none of its own.
    virtual ColorRef GetDefaultCursorColor() const = 0;
};

class CDiagramColorer : public IDiagramColorer
{
public:
    explicit CDiagramColorer(const DpiSource& dpi = DpiSource());

    int GetDpi() const override { return m_dpi.dpi; }
    void SetDpi(const DpiSource& dpi) override;
    int Scale(int pixels96) const override;
    double ScaleF(double pixels96) const override;
    QColor GetColor(DiagramColorRole role) const override;
    QFont GetFont() const override;
    ColorRef GetDefaultCursorColor() const override { return m_cursorColor; }

    void SetColor(DiagramColorRole role, const QColor& colour);
    // Style 0: the screen colours; style 1: background, field and table filled with the given
    // colour (report pages). Other styles are ignored.
    void SetStyle(int style, ColorRef background);
    int GetStyle() const { return m_style; }
    // Point size of the font (at any resolution; default 8).
    void SetFontPointSize(double points);
    // The clock the diagram follows while it is drawn frame by frame for a clip (not owned); none
    // otherwise.
    void SetTimeSource(const TickSource* source) { m_timeSource = source; }
    const TickSource* GetTimeSource() const { return m_timeSource; }

private:
    DpiSource m_dpi;
    std::array<QColor, std::size_t(DiagramColorRole::Count)> m_colors;
    double m_fontPoints = 8.0;
    ColorRef m_cursorColor = 0x008000;
    int m_style = 0;
    std::array<QColor, 3> m_screenFills; // background, field and table colours of style 0
    const TickSource* m_timeSource = nullptr;
};

} // namespace tessaro
