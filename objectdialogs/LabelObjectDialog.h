#pragma once
// LabelObjectDialog: the properties dialog of a label object: its caption, the values of the
// labelled object it shows, and its appearance (hidden or shown, connecting arrow, scale, text,
// arrow and background colours, background transparency). Every change shows on the image at
// once; the appearance can be stored as the default of new labels or taken from it. OK keeps the
// edit as one undo record (none when nothing changed or the label is hidden, since hiding deletes
// it); Cancel puts the label back exactly. Control object names are the dialog's control ids.
// User-interface thread only.
#include "analysis/LabelAppearance.h"
#include "analysis/ObjectsUpdateArea.h"
#include "platform/framework/CString.h"
#include "platform/framework/KeyedDialog.h"

#include <QColor>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTreeWidget;

namespace tessaro {

class AnaLabelObj;
class NoAccelEdit;

class LabelObjectDialog : public KeyedDialog
{
    Q_OBJECT
public:
    LabelObjectDialog(AnaLabelObj& label, QWidget* parent);
    ~LabelObjectDialog() override;

    // The ids of the values listed, in list order.
    const std::vector<CString>& GetListedIds() const { return m_ids; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    enum class ColorPart
    {
        Text,
        Arrow,
        Fill
    };
    // Applies a change to the label between the view's redraws (`before`: also redraw first).
    void Change(const std::function<void()>& change, bool before = true);
    void ChooseColor(ColorPart part);
    void ShowAppearance();
    void UpdateResetButton();
    void OnValuesChanged();
    void OnStoreDefault();
    void OnResetToDefault();

    AnaLabelObj& m_label;
    NoAccelEdit* m_caption;
    QTreeWidget* m_values;
    QCheckBox* m_hide;
    QSpinBox* m_scale;
    QLineEdit* m_textColor;
    QPushButton* m_textSwatch;
    QLineEdit* m_arrowColor;
    QPushButton* m_arrowSwatch;
    QLineEdit* m_fillColor;
    QPushButton* m_fillSwatch;
    QSlider* m_transparency;
    QCheckBox* m_showArrow;
    QPushButton* m_storeDefault;
    QPushButton* m_resetDefault;
    std::vector<CString> m_ids;
    // The snapshot taken when the dialog opened.
    CString m_savedCaption;
    std::vector<CString> m_savedValues;
    LabelAppearance m_savedAppearance;
    ObjectsUpdateArea m_area;
    bool m_opened = false;
    bool m_changeOpen = false;
    bool m_filling = false;
};

} // namespace tessaro
