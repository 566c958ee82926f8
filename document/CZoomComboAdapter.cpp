#include "document/CZoomComboAdapter.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ZoomAnchor.h"
#include "document/ZoomViewport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>

#include <cctype>
#include <climits>
#include <string>

namespace tessaro {

CZoomComboAdapter::CZoomComboAdapter(QWidget* frameWindow, QComboBox* combo, ThermoDoc& document)
    : AppMessageSubscriber(AppMessageList::Normal), m_frameWindow(frameWindow), m_combo(combo),
      m_document(document)
{
    SetEnabled(1);
    if (!m_combo)
        return;
    // A drop-down list with an edit field for typed values.
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    UpdateDropDownWidth();
    FillItems();
    connect(m_combo, &QComboBox::activated, this, [this](int index) { OnZoomSelected(index); });
    if (QLineEdit* edit = m_combo->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            // Text that names an entry arrives through `activated`; only other text is handled here.
            if (m_combo && m_combo->findText(m_combo->currentText()) < 0)
                OnZoomSelected(-1);
        });
}

CZoomComboAdapter::~CZoomComboAdapter() = default;

void CZoomComboAdapter::UpdateDropDownWidth()
{
    if (!m_combo)
        return;
    // Dialog units of the font the frame uses (a horizontal unit is a quarter of the average
    // character width, a vertical one an eighth of the character height).
    const QFontMetrics metrics(m_frameWindow ? m_frameWindow->font() : m_combo->font());
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int averageWidth = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    const int height = metrics.height();
    m_combo->setFixedWidth(40 * averageWidth / 4);
    if (QAbstractItemView* list = m_combo->view())
        list->setMinimumWidth(50 * height / 8);
}

void CZoomComboAdapter::FillItems()
{
    if (!m_combo)
        return;
    m_combo->clear();
    m_combo->addItem(TranslateText("D0009", "Auto").toQString(), AutoItemData);
    ThermoDocZoom& zoom = ThermoDocZoom::Of(m_document);
    for (int item = 0; ThermoDocZoom::IsComboItemValid(item); ++item) {
        CString text;
        if (zoom.GetComboItemText(item, text))
            m_combo->addItem(text.toQString(), item);
    }
    m_combo->setMaxVisibleItems(m_combo->count());
}

int CZoomComboAdapter::ParseZoomText(const CString& text)
{
    const std::string value = text.toQString().toStdString();
    std::size_t position = 0;
    while (position < value.size() && std::isspace(static_cast<unsigned char>(value[position])))
        ++position;
    bool negative = false;
    if (position < value.size() && (value[position] == '+' || value[position] == '-')) {
        negative = value[position] == '-';
        ++position;
    }
    long long result = 0;
    for (; position < value.size() && std::isdigit(static_cast<unsigned char>(value[position])); ++position) {
        result = result * 10 + (value[position] - '0');
        if (result > INT_MAX)
            result = INT_MAX + 1LL; // saturate; the sign decides the bound below
    }
    if (negative)
        return result > INT_MAX ? INT_MIN : -int(result);
    return result > INT_MAX ? INT_MAX : int(result);
}

void CZoomComboAdapter::OnZoomSelected(int index)
{
    if (!m_view || !m_combo)
        return;
    // The zoom is part of the stored frame place, so a change marks the document modified.
    if (index >= 0 && m_combo->itemData(index).toInt() == AutoItemData) {
        m_document.SetModifiedFlag(true);
        m_view->SetFitToWindow(true);
        return;
    }
    ZoomAnchor anchor(m_document, *m_view);
    ThermoDocZoom& zoom = anchor.GetZoom();
    const QString text = index >= 0 ? m_combo->itemText(index) : m_combo->currentText();
    const int value = ParseZoomText(CString(text));
    const int percent = value != 0 ? zoom.Clamp(value) : zoom.GetStandardZoomPercent(m_view->GetDpi());
    // Choosing or typing the zoom already shown changes nothing, unless the zoom follows the
    // window: then the same level is the user's own choice all the same, so fitting stops (or the
    // next resize would override it).
    if (percent == zoom.GetZoomPercent() && !m_view->IsFitToWindow())
        return;
    m_document.SetModifiedFlag(true);
    m_view->SetFitToWindow(false);
    anchor.Capture(-1, -1);
    zoom.SetZoomPercent(percent);
    anchor.Restore();
}

void CZoomComboAdapter::OnAppMessage(const AppMessage& message)
{
    if (message.type != AppMsg::ZoomChanged || message.param != 0 || !m_combo)
        return;
    if (message.sender != static_cast<AppMessageSender*>(&m_document))
        return;
    m_combo->setEditText(FormatString("%i%%", ThermoDocZoom::Of(m_document).GetZoomPercent()).toQString());
}

} // namespace tessaro
