/*
 * Shows a document's trendable objects as a tree of check boxes and turns the checks back into a
 * trend selection. The caller's selection is the starting state: OnInitDialog has BuildTree check
 * the items found in it, and OnOK has ReadTree clear it and fill it again from the tree. In
 * between, the tree alone holds the user's changes, so leaving without OK keeps the selection as
 * it came. Item data carries each object's kind and index, which lets ReadTree work without the
 * document.
 */
#include "diagrams/CDialogTrendingObjects.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnalysisObjects.h"
#include "app/SharedHelpers.h"
#include "diagrams/TrendDataObjectSet.h"
#include "document/ThermoDoc.h"
#include "objectdialogs/OkCancelButtons.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QScreen>
#include <QTreeWidget>

namespace tessaro {

namespace {

// Where the object item keeps its object's kind and index, and a value item its value index.
constexpr int KindRole = Qt::UserRole;
constexpr int IndexRole = Qt::UserRole + 1;
// The role number equals KindRole, without a clash: object items hold a kind there, and value
// items, one level below, hold a value number.
constexpr int ValueRole = Qt::UserRole;

// The dialog's layout in dialog units: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height.
struct DialogUnits
{
    explicit DialogUnits(const QFontMetrics& metrics) : x(metrics.averageCharWidth()), y(metrics.height()) {}
    QRect Rect(int left, int top, int width, int height) const
    {
        // Each product is formed before the division, so a fraction is cut only once. With x = 6
        // and y = 16, Rect(129, 124, 50, 31) gives left 193, top 248, width 75 and height 62.
        return QRect(left * x / 4, top * y / 8, width * x / 4, height * y / 8);
    }
    int x;
    int y;
};

QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const CString& text)
{
    // The parent item owns its children.
    return new QTreeWidgetItem(parent, QStringList(text.toQString()));
}

void MakeCheckable(QTreeWidgetItem* item, bool checked)
{
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

CPeTrendSelectedObjects::object_key KeyOfItem(const QTreeWidgetItem* item)
{
    return {item->data(0, KindRole).toInt(), item->data(0, IndexRole).toInt()};
}

bool IsChecked(const QTreeWidgetItem* item)
{
    return item->checkState(0) == Qt::Checked;
}

} // namespace

CDialogTrendingObjects::CDialogTrendingObjects(ThermoDoc& document, bool spotsOnly, QWidget*)
    : KeyedDialog(nullptr), m_document(document), m_spotsOnly(spotsOnly), m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("CDialogTrendingObjects"));
    setWindowTitle(QStringLiteral("TA001156_Trend Objects"));
    m_tree->setObjectName(QStringLiteral("606"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    QDialogButtonBox* buttons = OkCancelButtons::Create(*this, true);
    buttons->setOrientation(Qt::Vertical);

    const DialogUnits units{QFontMetrics(font())};
    setFixedSize(units.Rect(0, 0, 183, 162).size());
    m_tree->setGeometry(units.Rect(4, 7, 121, 148));
    // OK at 129,124 and Cancel at 129,141, each 50 x 14.
    buttons->setGeometry(units.Rect(129, 124, 50, 31));
}

CDialogTrendingObjects::~CDialogTrendingObjects() = default;

void CDialogTrendingObjects::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    BuildTree();
    // Connected only after the tree is built, because the check states and data set in BuildTree
    // also emit itemChanged, which would toggle the expansion of lines and areas.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnItemChanged(item); });
}

void CDialogTrendingObjects::BuildTree()
{
    // Clearing deletes the root items too, so both pointers are reset before anything can use
    // them.
    m_tree->clear();
    m_spotsRoot = nullptr;
    m_areasRoot = nullptr;

    // The trendable objects, spots first, then lines, then areas, each by index.
    const TrendDataObjectSet set(m_document.GetAnalysisObjects().GetObjects());
    // A first pass finds out which groups have members, so that no empty root is made and the
    // spots root comes first.
    bool spots = false;
    bool areas = false;
    for (int position = 0; position < set.GetCount(); ++position) {
        if (IsSpotObject(set.GetSourceObject(position)))
            spots = true;
        else
            areas = true;
    }
    if (spots)
        m_spotsRoot = new QTreeWidgetItem(m_tree, QStringList(GetAnaObjectKindPluralName(1).toQString()));
    if (areas && !m_spotsOnly)
        m_areasRoot = new QTreeWidgetItem(
            m_tree, QStringList(TranslateText("TA000109", "Areas and Lines").toQString()));

    // The numbers are those kept in the selection's value sets; the array order is only the
    // display order.
    static const struct
    {
        const char* key;
        const char* text;
        int value;
    } valueItems[] = {{"S0055", "Max", 1}, {"S0054", "Avg", 2}, {"S0053", "Min", 0}};

    int checkedSpots = 0;
    for (int position = 0; position < set.GetCount(); ++position) {
        const AnaObject* object = set.GetSourceObject(position);
        const bool spot = IsSpotObject(object);
        QTreeWidgetItem* parent = spot ? m_spotsRoot : m_areasRoot;
        // Lines and areas have no root when only spots are offered, and are skipped here.
        if (!parent)
            continue;
        QTreeWidgetItem* item = AddItem(parent, GetAnaObjectCaption(object, true));
        item->setData(0, KindRole, object->GetKind());
        item->setData(0, IndexRole, object->GetIndex());
        MakeCheckable(item, false);
        std::set<int> values;
        const bool found = m_selection.GetValues(CPeTrendSelectedObjects::KeyOf(object), &values);
        if (spot) {
            if (found) {
                // The count goes on past the limit. With eight selected spots the first six are
                // checked and the last two stay unchecked, so OK drops them unless the user checks
                // them.
                if (checkedSpots < m_maxCheckedSpots)
                    item->setCheckState(0, Qt::Checked);
                ++checkedSpots;
                item->setExpanded(true);
            }
            continue;
        }
        if (found)
            item->setCheckState(0, Qt::Checked);
        for (const auto& v : valueItems) {
            QTreeWidgetItem* valueItem = AddItem(item, TranslateText(v.key, v.text));
            valueItem->setData(0, ValueRole, v.value);
            MakeCheckable(valueItem, values.count(v.value) != 0);
        }
        item->setExpanded(found);
    }
    if (m_spotsRoot)
        m_spotsRoot->setExpanded(true);
    if (m_areasRoot)
        m_areasRoot->setExpanded(true);
}

void CDialogTrendingObjects::OnItemChanged(QTreeWidgetItem* item)
{
    // Value items hang below an object item and are ignored here. The null test on the root
    // matters because a top-level item has a null parent, which would equal a missing areas root.
    if (item && m_areasRoot && item->parent() == m_areasRoot)
        item->setExpanded(!item->isExpanded());
}

void CDialogTrendingObjects::ReadTree()
{
    m_selection.Clear();
    // A spot has no value items, so it is recorded with the single value 0.
    if (m_spotsRoot)
        for (int i = 0; i < m_spotsRoot->childCount(); ++i)
            if (const QTreeWidgetItem* item = m_spotsRoot->child(i); IsChecked(item))
                m_selection.SelectValue(KeyOfItem(item), 0);
    if (m_areasRoot)
        for (int i = 0; i < m_areasRoot->childCount(); ++i) {
            const QTreeWidgetItem* item = m_areasRoot->child(i);
            if (!IsChecked(item))
                continue;
            // An area with "Max" and "Min" checked yields {0, 1}. Values below an unchecked line
            // or area are never looked at.
            std::set<int> values;
            for (int j = 0; j < item->childCount(); ++j)
                if (IsChecked(item->child(j)))
                    values.insert(item->child(j)->data(0, ValueRole).toInt());
            m_selection.SetValues(KeyOfItem(item), values);
        }
}

void CDialogTrendingObjects::OnOK()
{
    // The tree is read before the base class closes the dialog, so the caller finds the new
    // selection as soon as the modal run ends.
    ReadTree();
    KeyedDialog::OnOK();
}

} // namespace tessaro
