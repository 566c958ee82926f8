#pragma once
// CZoomComboAdapter: binds the zoom combo box of the image frame's toolbar to the document. The
// list holds "Auto" (item data -1), "Standard" (data 0) and the usable zoom levels ("150%", data
// level index + 1); it is built once, for the image shown when the toolbar is created. Choosing
// "Auto" switches the view's fit to window on; choosing any other entry, or typing a value and
// pressing Return, switches it off and sets the zoom around the window centre (typed text is read
// by its leading digits; none, as in "Standard", means the standard zoom). Every zoom change of the
// document (AppMsg::ZoomChanged, parameter 0) shows the new percent in the edit field.
//
// The frame owns the adapter and the combo box; the adapter does not own the combo. The view is
// given by the frame once it exists (SetView). User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "platform/framework/CString.h"

#include <QObject>
#include <QPointer>

class QComboBox;
class QWidget;

namespace tessaro {

class ThermoDoc;
class ZoomViewport;

class CZoomComboAdapter : public QObject, public AppMessageSubscriber
{
    Q_OBJECT
public:
    // Item data of the "Auto" entry.
    static constexpr int AutoItemData = -1;

    CZoomComboAdapter(QWidget* frameWindow, QComboBox* combo, ThermoDoc& document);
    ~CZoomComboAdapter() override;

    // The view whose zoom the combo controls, or null while there is none.
    void SetView(ZoomViewport* view) { m_view = view; }

    // Control width of 40 horizontal dialog units and a drop-down width of 50 vertical dialog
    // units, at the frame window's resolution (the frame calls it again on a DPI change).
    void UpdateDropDownWidth();
    // Clears the combo and adds the entries.
    void FillItems();
    // The combo's command: the entry at `index` was chosen, or (index -1) text was typed.
    void OnZoomSelected(int index);

    // The value of typed text: its leading decimal digits after optional blanks and sign, as in
    // "150%" -> 150; 0 when there are none; limited to the int range.
    static int ParseZoomText(const CString& text);

    void OnAppMessage(const AppMessage& message) override;

private:
    QPointer<QWidget> m_frameWindow;
    QPointer<QComboBox> m_combo;
    ThermoDoc& m_document;
    ZoomViewport* m_view = nullptr;
};

} // namespace tessaro
