#pragma once
// TabListBox: the page list of the automation setup dialog. Items are twice the standard height,
// their text on one line, vertically centred; the selected item is drawn bold in the highlight
// colours, the others in the normal font on the list's background. The text is inset by DPI/48
// pixels at the top, right and bottom and by 6 pixels (at 96 DPI, scaled) at the left.
#include <QListWidget>

namespace tessaro {

class TabListBox final : public QListWidget
{
public:
    explicit TabListBox(QWidget* parent = nullptr);
};

} // namespace tessaro
