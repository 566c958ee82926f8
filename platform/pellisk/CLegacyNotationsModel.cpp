/*
 * Presents two layers of notations as one tree with a name and a value column. Load copies both
 * layers and builds a node tree that is the union of their names; the nodes hold only structure,
 * while values are looked up in the layers by path each time they are asked for. Edits go to the
 * image's layer alone. Model indexes carry node pointers, so the nodes may be replaced only inside
 * a model reset.
 */
#include "platform/pellisk/CLegacyNotationsModel.h"

#include <QFont>

namespace tessaro {

namespace {

// makeNode returns the node for a name below the given parent, an existing one or a new one, which
// lets a second layer merge into the first.
void AddEntries(const std::vector<CNotationEntry>& entries, auto& node, auto makeNode)
{
    for (const CNotationEntry& entry : entries) {
        auto* child = makeNode(node, entry.name);
        AddEntries(entry.children, *child, makeNode);
    }
}

} // namespace

CLegacyNotationsModel::CLegacyNotationsModel(QObject* parent) : QAbstractItemModel(parent) {}

CLegacyNotationsModel::~CLegacyNotationsModel() = default;

void CLegacyNotationsModel::Load(const CLegacyNotations& inherited, const CLegacyNotations& edited,
                                 bool editable)
{
    // The reset must begin before the old nodes are destroyed, because views still hold indexes
    // that point to them.
    beginResetModel();
    m_inherited = inherited;
    m_edited = edited;
    // Overrides whatever flag came with the copy, so the layer refuses edits exactly when the
    // model does.
    m_edited.SetReadOnly(!editable);
    // From here on the changed flag tells only of edits made after this load.
    m_edited.ClearChanged();
    m_editable = editable;
    Rebuild();
    endResetModel();
}

void CLegacyNotationsModel::Rebuild()
{
    m_root.children.clear();
    // Each layer adds the entries the tree does not have yet, under the same parent names.
    const auto makeNode = [](Node& parent, const QString& name) {
        for (const auto& child : parent.children)
            if (child->name == name)
                return child.get();
        auto node = std::make_unique<Node>();
        node->name = name;
        node->parent = &parent;
        // The row is the position at which the node is appended. It stays right because nodes are
        // only added at the end and never removed singly.
        node->row = int(parent.children.size());
        parent.children.push_back(std::move(node));
        return parent.children.back().get();
    };
    // The inherited layer goes first and sets the order: A, B inherited and B, C edited give the
    // rows A, B, C.
    AddEntries(m_inherited.GetEntries(), m_root, makeNode);
    AddEntries(m_edited.GetEntries(), m_root, makeNode);
}

CLegacyNotationsModel::Node* CLegacyNotationsModel::NodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the invisible root, as is usual in Qt models.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&m_root);
}

QStringList CLegacyNotationsModel::GetPath(const QModelIndex& index) const
{
    QStringList path;
    // Climbs from the node to the root and prepends each name, so the path reads from the top
    // down; an invalid index gives an empty path.
    for (const Node* node = index.isValid() ? NodeOf(index) : nullptr; node && node != &m_root;
         node = node->parent)
        path.prepend(node->name);
    return path;
}

QModelIndex CLegacyNotationsModel::FindIndex(const QStringList& path) const
{
    // Starts as the invalid index, which NodeOf takes as the root; an empty path therefore returns
    // an invalid index.
    QModelIndex found;
    for (const QString& name : path) {
        const Node* node = NodeOf(found);
        const Node* next = nullptr;
        for (const auto& child : node->children)
            if (child->name == name)
                next = child.get();
        if (!next)
            return QModelIndex();
        found = createIndex(next->row, 0, const_cast<Node*>(next));
    }
    return found;
}

QModelIndex CLegacyNotationsModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    if (row < 0 || column < 0 || column > 1 || row >= int(node->children.size()))
        return QModelIndex();
    // Both columns of a row share one node, so the column matters only for what is shown.
    return createIndex(row, column, node->children[std::size_t(row)].get());
}

QModelIndex CLegacyNotationsModel::parent(const QModelIndex& child) const
{
    const Node* node = child.isValid() ? NodeOf(child) : nullptr;
    if (!node || node->parent == &m_root || !node->parent)
        return QModelIndex();
    // Parents are always given in column 0, the only column under which rowCount reports children.
    return createIndex(node->parent->row, 0, node->parent);
}

int CLegacyNotationsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(NodeOf(parent)->children.size());
}

int CLegacyNotationsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant CLegacyNotationsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QStringList path = GetPath(index);
    const CNotationEntry* own = m_edited.Find(path);
    const CNotationEntry* inherited = m_inherited.Find(path);
    // An own entry with an empty value counts as having none: it may exist only to hold children.
    const bool ownValue = own && !own->value.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 0)
            return NodeOf(index)->name;
        // Editing starts from the same text as is displayed, so an inherited value appears in the
        // editor too.
        return ownValue ? own->value : (inherited ? inherited->value : QString());
    case Qt::FontRole:
        // Italics mark a value that does not come from the image's layer: with "5" inherited and
        // nothing of its own, the entry shows "5" in italics.
        if (index.column() == 1 && !ownValue) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool CLegacyNotationsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole || !m_editable)
        return false;
    // SetValue may create entries in the layer, but their nodes already exist since the index came
    // from one, so no row insertion is signalled. It can still refuse, for example a text over
    // 4096 units.
    if (!m_edited.SetValue(GetPath(index), value.toString()))
        return false;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags CLegacyNotationsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Names are never editable, as they form the path that links a node to both layers.
    if (index.column() == 1 && m_editable)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant CLegacyNotationsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? QStringLiteral("Notation") : QStringLiteral("Value");
}

} // namespace tessaro
