#pragma once
// CLegacyNotationsModel: the item model of two notation layers, the inherited notations (a set)
// and the edited notations of an image laid over them. Rows are the entries of either layer
// (the inherited order first); column 0 is the name, column 1 the value. A value the image does
// not set shows the inherited one, marked by an italic font. Editing column 1 writes into the
// edited layer only, which then reports its change (CLegacyNotations::IsChanged).
#include "platform/pellisk/CLegacyNotations.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace tessaro {

class CLegacyNotationsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit CLegacyNotationsModel(QObject* parent = nullptr);
    ~CLegacyNotationsModel() override;

    // Shows the two layers; editable: whether column 1 may be edited.
    void Load(const CLegacyNotations& inherited, const CLegacyNotations& edited, bool editable);
    const CLegacyNotations& GetInherited() const { return m_inherited; }
    CLegacyNotations& GetEdited() { return m_edited; }
    const CLegacyNotations& GetEdited() const { return m_edited; }

    // The names from the top entry to the entry of index.
    QStringList GetPath(const QModelIndex& index) const;
    // The index of column 0 of the entry at path; invalid when there is none.
    QModelIndex FindIndex(const QStringList& path) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Node
    {
        QString name;
        Node* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };
    void Rebuild();
    Node* NodeOf(const QModelIndex& index) const;

    CLegacyNotations m_inherited;
    CLegacyNotations m_edited;
    bool m_editable = false;
    Node m_root;
};

} // namespace tessaro
