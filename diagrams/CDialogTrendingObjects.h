#pragma once
// CDialogTrendingObjects: the "Trend Objects" dialog, in which the user picks the objects of a
// point or mixed trend and, for lines and areas, which of their minimum, maximum and average to
// plot. The caller fills GetSelection() before running the dialog modally and reads it after OK.
//
// The tree (object name "606") offers the document's spots under the "Spots" root and, unless the
// dialog offers spots only, its lines and areas under the "Areas and Lines" root, each line and
// area with its "Max", "Avg" and "Min" items. At most six spots start checked; checking or
// unchecking a line or area shows or hides its values. OK reads the checked items back: a checked
// line or area without a checked value is dropped. User-interface thread only.
#include "diagrams/CPeTrendSelectedObjects.h"
#include "platform/framework/KeyedDialog.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tessaro {

class ThermoDoc;

class CDialogTrendingObjects : public KeyedDialog
{
    Q_OBJECT
public:
    // The dialog has no owner window: `parent` is not used.
    CDialogTrendingObjects(ThermoDoc& document, bool spotsOnly, QWidget* parent);
    ~CDialogTrendingObjects() override;

    CPeTrendSelectedObjects& GetSelection() { return m_selection; }
    const CPeTrendSelectedObjects& GetSelection() const { return m_selection; }
    int GetMaxCheckedSpots() const { return m_maxCheckedSpots; }

    QTreeWidget* GetTree() const { return m_tree; }
    // The roots; null when not created.
    QTreeWidgetItem* GetSpotsRoot() const { return m_spotsRoot; }
    QTreeWidgetItem* GetAreasRoot() const { return m_areasRoot; }

protected:
    // Translates the texts, centres the dialog on its screen and builds the tree.
    void OnInitDialog() override;
    // Reads the tree into the selection, then closes the dialog.
    void OnOK() override;

private:
    void BuildTree();
    void ReadTree();
    // A change of an item: a line or area shows or hides its values.
    void OnItemChanged(QTreeWidgetItem* item);

    int m_maxCheckedSpots = 6;
    CPeTrendSelectedObjects m_selection;
    ThermoDoc& m_document;
    bool m_spotsOnly;
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_spotsRoot = nullptr;
    QTreeWidgetItem* m_areasRoot = nullptr;
};

} // namespace tessaro
