#pragma once
// CDialogArrowObj: the properties dialog of an arrow (DrawArrowObj): line type, line weight,
// arrow style and colour. Every change shows on the image at once; OK keeps the changes (one undo
// record and an object-changed announcement when anything differs), Cancel puts the arrow back as
// it was. Control object names are the dialog's control ids. User-interface thread only.
#include "platform/framework/KeyedDialog.h"

#include "analysis/ObjectsUpdateArea.h"

#include <QColor>
#include <QRgb>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tessaro {

class DrawArrowObj;

class CDialogArrowObj : public KeyedDialog
{
    Q_OBJECT
public:
    CDialogArrowObj(DrawArrowObj& arrow, QWidget* parent);
    ~CDialogArrowObj() override;

    // printf "0x%.6X" of the colour as 0x00BBGGRR, alpha dropped.
    static QString FormatColorRef(QRgb argb);

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // Applies a change between the view's redraws of the arrow.
    void Change(const std::function<void()>& change);
    void ChooseColor();
    void ShowColor();

    DrawArrowObj& m_arrow;
    QComboBox* m_lineType;
    QSpinBox* m_weight;
    QComboBox* m_arrowStyle;
    QPushButton* m_colorText;
    QPushButton* m_swatch;
    QPushButton* m_colorButton;
    QRgb m_savedColor = 0;
    int m_savedLineStyle = 0;
    int m_savedWidth = 0;
    int m_savedArrowStyle = 0;
    ObjectsUpdateArea m_area;
    bool m_changeOpen = false;
    bool m_opened = false;
};

} // namespace tessaro
