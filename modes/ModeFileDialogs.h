#pragma once
// The file dialogs of the image-subtraction and image-composition windows: the program's file
// dialog with preview, in open or save mode, run through ModalRunner.
// User-interface thread only.
#include "platform/framework/CString.h"

#include <QStringList>

class QWidget;

namespace tessaro {

class ModeFileDialogs
{
public:
    // An open dialog over `filter` with the entry `defaultIndex` shown first; several files with
    // `multiple`. False on cancel or when nothing was chosen.
    static bool ChooseOpen(QWidget* parent, const CString& filter, int defaultIndex, bool multiple,
                           QStringList& paths);
    // A save dialog (overwrite prompt) with the proposed file name. False on cancel.
    static bool ChooseSave(QWidget* parent, const CString& filter, const CString& proposedName,
                           CString& path);
};

} // namespace tessaro
