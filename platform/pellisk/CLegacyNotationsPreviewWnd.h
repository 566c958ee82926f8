#pragma once
// CLegacyNotationsPreviewWnd: a read-only tree that shows one set of notations, every entry
// expanded (the preview of a set in dialogs).
#include "platform/pellisk/CLegacyNotationsEditor.h"

namespace tessaro {

class CLegacyNotationsPreviewWnd : public CLegacyNotationsEditor
{
    Q_OBJECT
public:
    explicit CLegacyNotationsPreviewWnd(QWidget* parent = nullptr);

    // Shows the notations (a copy).
    void Show(const CLegacyNotations& notations);
};

} // namespace tessaro
