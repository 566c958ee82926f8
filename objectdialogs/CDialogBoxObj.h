#pragma once
// CDialogBoxObj: the properties dialog of a drawing box (DrawBoxObj): its text, text colour and
// scale, outline colour and width, background colour and transparency. Every change shows on the
// image at once; OK keeps the changes (one undo record and an object-changed announcement when
// anything differs), Cancel puts all six properties back exactly. Control object names are the
// dialog's control ids. User-interface thread only.
#include "analysis/DrawBoxObj.h"
#include "analysis/ObjectsUpdateArea.h"
#include "platform/framework/KeyedDialog.h"

#include <QColor>
#include <QRgb>

#include <functional>

class QPushButton;
class QLineEdit;
class QSlider;
class QSpinBox;

namespace tessaro {

class NoAccelEdit;

class CDialogBoxObj : public KeyedDialog
{
    Q_OBJECT
public:
    CDialogBoxObj(DrawBoxObj& box, QWidget* parent);
    ~CDialogBoxObj() override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    enum class ColorPart
    {
        Text,
        Line,
        Fill
    };
    // Applies a change between the view's redraws of the box.
    void Change(const std::function<void()>& change);
    void ChooseColor(ColorPart part);
    void ShowColors();

    DrawBoxObj& m_box;
    NoAccelEdit* m_text;
    QPushButton* m_textSwatch;
    QLineEdit* m_textColor;
    QPushButton* m_textButton;
    QSpinBox* m_scale;
    QPushButton* m_lineSwatch;
    QLineEdit* m_lineColor;
    QPushButton* m_lineButton;
    QPushButton* m_fillSwatch;
    QLineEdit* m_fillColor;
    QPushButton* m_fillButton;
    QSpinBox* m_width;
    QSlider* m_transparency;
    BoxPropertiesSnapshot m_snapshot;
    ObjectsUpdateArea m_area;
    bool m_changeOpen = false;
    bool m_opened = false;
};

} // namespace tessaro
