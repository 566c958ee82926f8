#pragma once
// OkCancelButtons: the OK and Cancel buttons of the object dialogs, with their keyed texts
// ("D0000_OK", "D0001_Cancel"), ending the dialog through accept and reject (so OnOK and OnCancel
// run).
class QDialog;
class QDialogButtonBox;

namespace tessaro {

class OkCancelButtons
{
public:
    // A button box owned by the dialog; the caller places it in the dialog's layout. `named`: the
    // buttons carry the object names "OK" and "Cancel" and OK is the default button.
    static QDialogButtonBox* Create(QDialog& dialog, bool named = false);
};

} // namespace tessaro
