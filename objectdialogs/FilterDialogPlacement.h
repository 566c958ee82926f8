#pragma once
// Where the filter and correction dialogs open: beside a rectangle of the screen (the visible
// image, grown by 10 pixels, or an analysis object's rectangle in the view), on the side with more
// room, kept on the screen; without a rectangle centred on the parent window.
// User-interface thread only.
class QRect;
class QWidget;

namespace tessaro {

void PlaceFilterDialog(QWidget& dialog, const QRect* placement);

} // namespace tessaro
