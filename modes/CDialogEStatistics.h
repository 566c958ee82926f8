#pragma once
// CDialogEStatistics ("Statistics Objects"): the modal choice of what the sequence statistics
// window tabulates. One collapsible pane per object family (spots, lines, areas) lists the
// objects and the values with check boxes; a check box adds the frame number and time columns.
// A first-time dialog proposes every object with its main measured values; SetData shows a
// stored selection instead. The panes write into their groups only on OK, and the dialog's data
// then becomes a new, non-default selection over them. User-interface thread only.
#include "modes/CEStatsData.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/ostrel/ControlStylers.h"

#include <array>

class QCheckBox;
class QListWidget;

namespace tessaro {

class CRolloutContainer;

// One family's pane: the objects (353) on the left, the values (355) on the right.
class CDialogEStatsPane : public QWidget
{
    Q_OBJECT
public:
    CDialogEStatsPane(int index, CRefcountPtr<CEStatsGroupBase> group, QWidget* parent = nullptr);

    CEStatsGroupBase& GetGroup() const { return *m_group; }
    void SetGroup(CRefcountPtr<CEStatsGroupBase> group);
    QListWidget* GetObjectList() const { return m_objects; }
    QListWidget* GetValueList() const { return m_values; }
    // Fills both lists from the group and the document.
    void Fill();
    // Writes the checks into the group: object selection, values added at the end or removed.
    void Apply();
    // The height the longer list needs.
    int GetWantedHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_index;
    CRefcountPtr<CEStatsGroupBase> m_group;
    QListWidget* m_objects;
    QListWidget* m_values;
};

class CDialogEStatistics : public KeyedDialog
{
    Q_OBJECT
public:
    // The compact rollout look of the dialog: smaller indent, gap and margin.
    class CRolloutStyler : public CRolloutStylerNative
    {
    public:
        CRolloutStyler() : CRolloutStylerNative(1) {}
        int GetMetric(int dpi, int index) const override;
    };

    CDialogEStatistics(ThermoDoc& document, QWidget* parent = nullptr);
    ~CDialogEStatistics() override;

    // Shows a stored selection: the dialog's data becomes a copy and the panes its groups.
    void SetData(const CEStatsData& data);
    const CEStatsData& GetData() const { return m_data; }
    CDialogEStatsPane& GetPane(int group) const { return *m_panes[std::size_t(group)]; }
    CRolloutContainer* GetRollout() const { return m_rollout; }
    QCheckBox* GetFrameInfoCheck() const { return m_frameInfo; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    ThermoDoc& m_document;
    CEStatsData m_data;
    std::array<CDialogEStatsPane*, CEStatsData::GroupCount> m_panes{};
    CRolloutContainer* m_rollout = nullptr;
    QCheckBox* m_frameInfo = nullptr;
};

} // namespace tessaro
