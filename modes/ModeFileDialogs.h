#pragma once
// The file dialogs of the image-subtraction and image-composition windows: the program's file
// dialog with preview, in open or save mode. Tests put choosers in their place.
// User-interface thread only.
#include "platform/framework/CString.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace tessaro {

class ModeFileDialogs
{
public:
    // Stand-ins for the dialogs: get the filter (and for saving the proposed name); return false
    // for cancel, else fill the chosen paths.
    using OpenChooser = std::function<bool(const CString& filter, bool multiple, QStringList& paths)>;
    using SaveChooser =
        std::function<bool(const CString& filter, const CString& proposedName, CString& path)>;
    static void SetOpenChooser(OpenChooser chooser);
    static void SetSaveChooser(SaveChooser chooser);

    // An open dialog over `filter` with the entry `defaultIndex` shown first; several files with
    // `multiple`. False on cancel or when nothing was chosen.
    static bool ChooseOpen(QWidget* parent, const CString& filter, int defaultIndex, bool multiple,
                           QStringList& paths);
    // A save dialog (overwrite prompt) with the proposed file name. False on cancel.
    static bool ChooseSave(QWidget* parent, const CString& filter, const CString& proposedName,
                           CString& path);
};

} // namespace tessaro
