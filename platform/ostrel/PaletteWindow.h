#pragma once
// PaletteWindow: a strip that shows a palette's colour ramp, from its low end to its high end:
// left to right when horizontal, bottom to top when vertical. It shows either a palette
// definition's palette (name, colour steps, inversion) or a palette as given (for example a scale's
// palette with its isotherms painted in). The no-value colour is not shown.
// User-interface thread only.
#include "platform/norvaly/NorvalyPalette.h"

#include <QImage>
#include <QWidget>

namespace tessaro {

class NorvalyPaletteDefinition;

class PaletteWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PaletteWindow(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    ~PaletteWindow() override;

    // Shows the definition's palette; with `redraw` the strip is repainted at once, else at the
    // next paint.
    void SetPalette(const NorvalyPaletteDefinition& definition, bool redraw = true);
    void SetPalette(const NorvalyPalette& palette, bool redraw = true);
    const NorvalyPalette& GetPalette() const { return m_palette; }

    void SetOrientation(Qt::Orientation orientation);
    Qt::Orientation GetOrientation() const { return m_orientation; }

    // The palette entry (0 .. NorvalyPalette::LevelCount - 1) shown at a point of the strip; -1
    // outside it.
    int LevelAt(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The palette's ramp as an image of one pixel per level, low end at the left (horizontal) or
    // at the bottom (vertical); drawn stretched without smoothing, its bands keep sharp edges.
    static QImage MakeRampImage(const NorvalyPalette& palette, Qt::Orientation orientation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The strip's rectangle inside the frame line.
    QRect StripRect() const;

    NorvalyPalette m_palette;
    Qt::Orientation m_orientation;
};

} // namespace tessaro
