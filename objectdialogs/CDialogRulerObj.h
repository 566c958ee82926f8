#pragma once
// CDialogRulerObj: the "Ruler Properties" dialog: the real-world length a ruler stands for and
// its unit. OK with a new length or unit records one undo step and announces a geometry change
// (the document then recalibrates its coordinate system); an empty, unparsable or zero length is
// refused with "Invalid input." and the dialog stays open. Control object names are the dialog's
// control ids. User-interface thread only.
#include "platform/framework/KeyedDialog.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace tessaro {

class AnaRulerObj;

class CDialogRulerObj : public KeyedDialog
{
    Q_OBJECT
public:
    CDialogRulerObj(AnaRulerObj& ruler, QWidget* parent);
    ~CDialogRulerObj() override;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    AnaRulerObj& m_ruler;
    QComboBox* m_unit;
    QLineEdit* m_length;
    int m_initialUnit = -1;
};

} // namespace tessaro
