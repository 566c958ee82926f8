/*
 * Reuses the notations editor as a display: the constructor shuts off its editing ways, and each
 * set is loaded as the inherited layer.
 */
#include "platform/pellisk/CLegacyNotationsPreviewWnd.h"

namespace tessaro {

CLegacyNotationsPreviewWnd::CLegacyNotationsPreviewWnd(QWidget* parent) : CLegacyNotationsEditor(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::NoContextMenu);
    EnablePreviewMode(true);
}

void CLegacyNotationsPreviewWnd::Show(const CLegacyNotations& notations)
{
    // The empty edited layer leaves nothing laid over the set.
    Load(notations, CLegacyNotations(), false);
}

} // namespace tessaro
