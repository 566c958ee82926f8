#pragma once
// CDialogReferenceTemperature: edits an image's reference temperature: whether it is in force
// and its value (in the display unit; stored in the image library's unit). It works on the
// caller's copy, into which the controls are read on every switch of the check box and on OK;
// Cancel reads nothing. Control object names are the dialog's control ids. User-interface thread
// only.
#include "platform/framework/KeyedDialog.h"

#include <functional>

class QCheckBox;

namespace tessaro {

class CDoubleSpinButtonCtrl;
struct CReferenceTemperature;

class CDialogReferenceTemperature : public KeyedDialog
{
    Q_OBJECT
public:
    CDialogReferenceTemperature(CReferenceTemperature& reference, QWidget* parent);

    // Called with the dialog at the end of its initialisation (placement).
    using InitCallback = std::function<void(QWidget& dialog)>;
    void SetInitCallback(InitCallback callback) { m_initCallback = std::move(callback); }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    // The check box and the value into the edited reference temperature.
    void ReadControls();
    // Enables the value by the check box; focuses it (text selected) when on.
    void ShowEnabled();

    CReferenceTemperature& m_reference;
    QCheckBox* m_enable;
    CDoubleSpinButtonCtrl* m_value;
    InitCallback m_initCallback;
};

} // namespace tessaro
