/*
 * Shows the visible sub-properties of one composite as a two-column table and lets the user edit
 * their values in place. The model reads captions and values straight from the properties, and the
 * delegate picks an editor by property type and writes the result back through the property's
 * setter. Changes return as events to OnPropEvent, which updates the table. Model and delegate
 * belong to one root, so SetRootProperty replaces both; the dialog holds the root, to which the
 * model has a plain pointer.
 */
#include "platform/ostrel/CDialogPropertyInspector.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace tessaro {

// The visible sub-properties of the root as rows: caption and value.
class PropInspectorModel final : public QAbstractTableModel
{
public:
    // The pointer is not owned, so the root has to outlive the model. A null root is allowed and
    // gives an empty table.
    explicit PropInspectorModel(const CPropCompositeImpl* root) : m_root(root) {}

    IProp* PropAt(int row) const { return m_root ? m_root->GetVisible(row) : nullptr; }

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent means a cell, and cells of a table have no children, hence 0.
        return parent.isValid() || !m_root ? 0 : m_root->GetVisibleCount();
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const IProp* prop = PropAt(index.row());
        // EditRole gets no value either, because PropDelegate fills its editors from the property
        // and not through the model.
        if (!prop || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        if (role == Qt::ToolTipRole)
            return prop->GetDescription().toQString();
        return index.column() == 0 ? prop->GetCaption().toQString() : prop->GetValueText().toQString();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const IProp* prop = PropAt(index.row());
        // Only the value column can be edited, which CommitEdits relies on. A composite is
        // excluded because createEditor has no editor for it.
        if (index.column() == 1 && prop && !prop->IsReadOnly() && prop->GetType() != IProp::TypeComposite)
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }

    void RowInserted(int row)
    {
        // The composite already holds the row: announce it as inserted.
        beginInsertRows({}, row, row);
        endInsertRows();
    }
    void RowRemoved(int row)
    {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    }
    void Refresh()
    {
        // An empty table has no last cell to name, so nothing is announced. With 5 rows the range
        // runs from (0, 0) to (4, 1).
        if (rowCount({}) > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount({}) - 1, 1));
    }

private:
    const CPropCompositeImpl* m_root;
};

namespace {

// The editors of the value column, one per property kind.
class PropDelegate final : public QStyledItemDelegate
{
public:
    PropDelegate(PropInspectorModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        IProp* prop = m_model.PropAt(index.row());
        if (!prop)
            return nullptr;
        // The editor class chosen here also tells setEditorData and setModelData which property
        // class to cast to, without a further check. A new type therefore needs a matching branch
        // in all three methods, and two property classes cannot share one editor class without
        // another test.
        switch (prop->GetType()) {
        case IProp::TypeString:
            return new QLineEdit(parent);
        case IProp::TypeList:
            return new QComboBox(parent);
        case IProp::TypeBool:
            return new QCheckBox(parent);
        case IProp::TypeDouble: {
            auto* spin = new QDoubleSpinBox(parent);
            const auto* number = static_cast<const CPropDoubleImpl*>(prop);
            spin->setDecimals(number->GetMaxPrecision());
            // The spin box works on the displayed value, and for a PropMeasurement that may be in
            // another unit than the limits. Its range is then just -1e12 to 1e12. For other
            // numbers the limits are cut to that span: 0 to 5e15 becomes 0 to 1e12.
            const bool converted = dynamic_cast<const PropMeasurement*>(prop) != nullptr;
            // Limits apply to the kept value; a converted value is checked when it is kept.
            spin->setRange(converted ? -1e12 : std::max(number->GetMinimum(), -1e12),
                           converted ? 1e12 : std::min(number->GetMaximum(), 1e12));
            const CString unit = number->GetUnitText();
            if (!unit.IsEmpty())
                spin->setSuffix(" " + unit.toQString());
            return spin;
        }
        default:
            return nullptr;
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        IProp* prop = m_model.PropAt(index.row());
        if (!prop)
            return;
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(prop->GetValueText().toQString());
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Items are added in the order of GetItems, so the combo box index equals the
            // selection index, and setModelData can hand it back unchanged.
            const auto* list = static_cast<const CPropStringListImpl*>(prop);
            combo->clear();
            for (const CString& item : list->GetItems())
                combo->addItem(item.toQString());
            combo->setCurrentIndex(list->GetSelection());
        } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
            check->setChecked(static_cast<const CPropBoolImpl*>(prop)->GetValue());
        } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
            spin->setValue(static_cast<const CPropDoubleImpl*>(prop)->GetDisplayValue());
        }
    }
    // No dataChanged is emitted here; the redraw of the table comes from Refresh, when an event of
    // the property reaches OnPropEvent.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        IProp* prop = m_model.PropAt(index.row());
        if (!prop)
            return;
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            static_cast<CPropStringImpl*>(prop)->SetValueFromEdit(CString(line->text()));
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            static_cast<CPropStringListImpl*>(prop)->SetSelection(combo->currentIndex());
        else if (auto* check = qobject_cast<QCheckBox*>(editor))
            static_cast<CPropBoolImpl*>(prop)->SetValue(check->isChecked());
        else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            static_cast<CPropDoubleImpl*>(prop)->SetDisplayValue(spin->value());
    }

private:
    PropInspectorModel& m_model;
};

} // namespace

// Starting with a model without a root means m_model is not null before SetRootProperty, so
// showing or focusing works on an empty table.
CDialogPropertyInspector::CDialogPropertyInspector(QWidget* parent)
    : KeyedDialog(parent), m_model(std::make_unique<PropInspectorModel>(nullptr)),
      m_view(new QTableView(this)), m_description(new QLabel(this))
{
    setObjectName(QStringLiteral("CDialogPropertyInspector"));
    m_view->setObjectName(QStringLiteral("PropertyInspector"));
    m_view->setModel(m_model.get());
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers include a mere change of the current cell, so moving to an editable value
    // opens its editor at once.
    m_view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_view->setItemDelegate(new PropDelegate(*m_model, m_view));
    m_description->setObjectName(QStringLiteral("PropertyDescription"));
    m_description->setWordWrap(true);
    m_description->setMinimumHeight(fontMetrics().height() * 3);
    m_description->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("D0000_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogPropertyInspector::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogPropertyInspector::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_description);
    layout->addWidget(buttons);
}

CDialogPropertyInspector::~CDialogPropertyInspector()
{
    // The view is a child widget and is destroyed only after the members, so it has to let go of
    // the model first. Unwatch also belongs here, while m_root still keeps the watched properties
    // alive.
    m_view->setModel(nullptr);
    Unwatch();
}

void CDialogPropertyInspector::Watch(IProp& prop)
{
    // A property that is hidden and shown again arrives here a second time. One entry per property
    // keeps AddSink and RemoveSink in balance.
    if (std::find(m_watched.begin(), m_watched.end(), &prop) != m_watched.end())
        return;
    prop.GetEventSource().AddSink(*this);
    m_watched.push_back(&prop);
}

void CDialogPropertyInspector::Unwatch()
{
    // The root keeps every property it ever showed alive until here.
    for (IProp* prop : m_watched)
        prop->GetEventSource().RemoveSink(*this);
    m_watched.clear();
}

void CDialogPropertyInspector::SetRootProperty(std::shared_ptr<CPropCompositeImpl> root)
{
    // This must come before m_root is replaced: the assignment may free the old root and its
    // properties, and m_watched would then hold dangling pointers.
    Unwatch();
    m_root = std::move(root);
    auto model = std::make_unique<PropInspectorModel>(m_root.get());
    m_view->setItemDelegate(new PropDelegate(*model, m_view));
    // The view gets the new model before m_model is assigned, because that assignment destroys the
    // old one.
    m_view->setModel(model.get());
    m_model = std::move(model);
    // setModel gives the view a new selection model, so the connection is made again for each root
    // and only after that call.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CDialogPropertyInspector::ShowDescription);
    if (m_root) {
        // The root reports inserted and removed rows, and the sub-properties are watched so that
        // their own events refresh the table.
        Watch(*m_root);
        for (int i = 0; i < m_root->GetVisibleCount(); ++i)
            Watch(*m_root->GetVisible(i));
    }
    SetFirstColumnWidth(m_firstColumn);
    ShowDescription();
}

void CDialogPropertyInspector::FocusProperty(int index)
{
    // An index outside the visible rows gives an invalid cell, and the call then does nothing.
    const QModelIndex cell = m_model->index(index, 1);
    if (!cell.isValid())
        return;
    m_view->setFocus();
    m_view->setCurrentIndex(cell);
    m_view->edit(cell);
}

void CDialogPropertyInspector::CommitEdits()
{
    // Moving the current cell closes the open editor, which writes its value.
    const QModelIndex current = m_view->currentIndex();
    m_view->setCurrentIndex(QModelIndex());
    // The row is selected again through column 0, which is not editable; going back to the value
    // cell would open the editor once more.
    if (current.isValid())
        m_view->setCurrentIndex(current.siblingAtColumn(0));
}

void CDialogPropertyInspector::SetSizeMultipliers(double wide, double high)
{
    // The factors are only kept here; they take effect in FitSize when the dialog is next shown.
    m_wide = wide;
    m_high = high;
}

void CDialogPropertyInspector::SetFirstColumnWidth(int dialogUnits)
{
    m_firstColumn = dialogUnits;
    const int averageCharacter = fontMetrics().averageCharWidth();
    // A horizontal dialog unit is a quarter of the average character width; the captions get
    // at least the room they need.
    m_view->resizeColumnToContents(0);
    // The column was just fitted to its contents, so columnWidth gives the room the captions need,
    // and the largest of the three values wins. With 60 units and 7 pixels per character, 60 * 7 /
    // 4 = 105; captions needing 130 make it 130.
    m_view->setColumnWidth(0, std::max({40, dialogUnits * averageCharacter / 4, m_view->columnWidth(0)}));
}

void CDialogPropertyInspector::OnPropEvent(IProp& source, const CPropEventData& event)
{
    // Only rows of the root are rows of the table. An insertion reported by any other source falls
    // through to Refresh.
    if (&source == m_root.get() && event.kind == CPropEventData::Inserted) {
        m_model->RowInserted(event.index);
        if (event.prop)
            Watch(*event.prop);
    } else if (&source == m_root.get() && event.kind == CPropEventData::Removed) {
        // The removed property stays in m_watched, and Unwatch takes its sink away later.
        m_model->RowRemoved(event.index);
    } else {
        m_model->Refresh();
    }
}

void CDialogPropertyInspector::showEvent(QShowEvent* event)
{
    // The size is computed again at each show event, which replaces a size the user gave the
    // dialog before.
    KeyedDialog::showEvent(event);
    FitSize();
}

void CDialogPropertyInspector::ShowDescription()
{
    const IProp* prop = m_model->PropAt(m_view->currentIndex().row());
    m_description->setText(prop ? prop->GetDescription().toQString() : QString());
}

void CDialogPropertyInspector::FitSize()
{
    const int rowHeight = m_view->verticalHeader()->defaultSectionSize();
    // Room for at least 6 rows is kept: 3 properties give 6, 10 give 10. The factors then scale
    // the whole: 60 characters of 7 pixels are 420, and a factor of 1.5 makes 630.
    const int rows = std::max(6, m_model->rowCount({}));
    const QSize natural(fontMetrics().averageCharWidth() * 60,
                        rowHeight * rows + m_description->minimumHeight() + fontMetrics().height() * 4);
    resize(int(natural.width() * m_wide), int(natural.height() * m_high));
}

} // namespace tessaro
