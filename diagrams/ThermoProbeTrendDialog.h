#pragma once
// ThermoProbeTrendDialog: chooses the probe measurements of a trend and, for a live trend, the
// length of its history and its aggregate time. The probes come from a probed image: the live
// document's probes, or the measurements a trend file holds. Mode 0 (live trend) shows every
// control; modes 1 (the trend recorder's measurements) and 2 (a trend file) only the tree and the
// buttons. The history, the aggregate time and the number of measurements are tied by the trend
// limits (ThermoProbeTrendTypes.h), which the dialog applies while the user edits.
//
// Tree: one group per probe type with probes; a spot is one checkable item (its default
// measurement); any other probe is a checkable item with a checkable item per measurement it
// supports. Checking a probe checks its default measurement when none is; checking a measurement
// checks its probe, unchecking the last one unchecks it. OK needs a checked measurement; in modes
// 0 and 2 it refuses measurements of more than two units (one trend diagram has two value axes).
#include "platform/framework/CString.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaro {

class CDoubleSpinButtonCtrl;
class ProbedThermoImage;

class ThermoProbeTrendDialog : public QDialog
{
public:
    enum Mode : int
    {
        ModeLiveTrend = 0,
        ModeRecorder = 1,
        ModeTrendFile = 2,
    };
    // The code of an item that stands for a probe as a whole.
    static constexpr int WholeProbeCode = 31;
    // Shows a message box (text, PEMessageBox type flags).
    using MessageFunction = std::function<void(const CString& text, unsigned type)>;

    // The image is kept (not owned) while the dialog lives.
    ThermoProbeTrendDialog(ProbedThermoImage& image, int mode, QWidget* parent = nullptr);
    ~ThermoProbeTrendDialog() override;

    // In: the preselected measurements; out (after OK): the chosen ones.
    std::vector<ThermoProbeMeasurementId>& Selection() { return m_selection; }
    // In and out: the history length and the aggregate time (a live trend's collector settings).
    struct Parameters
    {
        e_ThermoProbeTrendPeriod fullPeriod = ThermoProbeTrendPeriodDay;
        double aggregateTimeS = 1.0;
    };
    Parameters& GetParameters() { return m_parameters; }

    // Fills the controls from the fields (the first show does it; tests call it directly).
    void OnInitDialog();
    // Takes the choice (see the class comment); closes with OK unless it is refused or empty.
    void OnOK();
    // Replaces the message boxes (tests); empty restores PEMessageBox.
    void SetMessageFunction(MessageFunction function) { m_message = std::move(function); }

    // The checked measurements in tree order.
    std::vector<ThermoProbeMeasurementId> CollectChosenIds() const;
    // The item of a measurement or of a whole probe (code WholeProbeCode); null when none.
    QTreeWidgetItem* FindItem(const CString& internalName, int code) const;

    void accept() override { OnOK(); }
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillTree();
    void OnTreeItemChanged(QTreeWidgetItem* item);
    void AdjustAggregateTime(bool historyCheck);
    void AdjustHistory();
    void UpdateOkButton();
    int SelectedHistory() const;

    ProbedThermoImage& m_image;
    int m_mode;
    std::vector<ThermoProbeMeasurementId> m_selection;
    Parameters m_parameters;
    QTreeWidget* m_tree;
    QComboBox* m_history;
    CDoubleSpinButtonCtrl* m_spin;
    QPushButton* m_ok;
    bool m_updating = false;
    bool m_initialised = false;
    MessageFunction m_message;
};

} // namespace tessaro
