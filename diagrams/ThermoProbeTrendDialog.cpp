/*
 * Lets the user tick probe measurements in a tree and, for a live trend, set a history length and
 * an aggregation time that depend on each other and on the number of ticks. The tree is filled
 * once, with its first ticks taken from m_selection, and OK writes the ticks and settings back. A
 * change to one control makes the code change others, whose signals arrive at the same handlers.
 * m_updating marks such changes, and the handlers return at once while it is set.
 */
#include "diagrams/ThermoProbeTrendDialog.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeMeasurementUnits.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace tessaro {

namespace {

// Each row below a group holds the probe's internal name and a measurement code in column 0. A
// probe row that has measurement rows under it holds WholeProbeCode instead of a measurement.
// Group rows hold neither, which is how HasItemData tells them apart.
constexpr int NameRole = Qt::UserRole;
constexpr int CodeRole = Qt::UserRole + 1;

CString Tr(const char* key, const char* text)
{
    return TranslateText(key, text);
}

// " (unit)" for a code whose unit has a text.
QString UnitSuffix(int code)
{
    const CString unit = UnitDisplayString(MeasurementUnit(code));
    return unit.IsEmpty() ? QString() : QStringLiteral(" (") + unit.toQString() + QStringLiteral(")");
}

bool HasItemData(const QTreeWidgetItem* item)
{
    return item && item->data(0, CodeRole).isValid();
}

// The item must not be null. A row without a code gives 0, which looks like a real code, so test
// HasItemData first where a group row is possible.
int ItemCode(const QTreeWidgetItem* item)
{
    return item->data(0, CodeRole).toInt();
}

ThermoProbeMeasurementId ItemId(const QTreeWidgetItem* item)
{
    return {CString(item->data(0, NameRole).toString()), ItemCode(item)};
}

bool IsChecked(const QTreeWidgetItem* item)
{
    return item->checkState(0) == Qt::Checked;
}

} // namespace

// Builds and connects the controls but leaves them empty. They are filled in OnInitDialog, so the
// caller can still set the selection and parameters after construction.
ThermoProbeTrendDialog::ThermoProbeTrendDialog(ProbedThermoImage& image, int mode, QWidget* parent)
    : QDialog(parent), m_image(image), m_mode(mode)
{
    setObjectName(QStringLiteral("ThermoProbeTrendDialog"));
    setWindowTitle(Tr("TA002228", "Trend Measurements").toQString());
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("606"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumSize(280, 260);
    auto* historyLabel = new QLabel(Tr("TA002229", "History buffer").toQString() + ":", this);
    m_history = new QComboBox(this);
    m_history->setObjectName(QStringLiteral("667"));
    auto* aggregateLabel = new QLabel(Tr("TA002230", "Aggregate measurements").toQString() + ":", this);
    m_spin = new CDoubleSpinButtonCtrl(this);
    m_spin->setObjectName(QStringLiteral("792"));
    auto* secondsLabel = new QLabel(Tr("TA000780", "s").toQString(), this);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(Tr("D0000", "OK").toQString(), QDialogButtonBox::AcceptRole);
    // OnInitDialog looks for this name to recognise the button box, so the two must stay the same.
    m_ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(Tr("D0001", "Cancel").toQString(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* settings = new QGridLayout;
    settings->addWidget(historyLabel, 0, 0);
    settings->addWidget(m_history, 0, 1, 1, 2);
    settings->addWidget(aggregateLabel, 1, 0);
    settings->addWidget(m_spin, 1, 1);
    settings->addWidget(secondsLabel, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(settings);
    layout->addWidget(buttons);

    connect(m_tree, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnTreeItemChanged(item); });
    connect(m_history, &QComboBox::currentIndexChanged, this, [this](int) { AdjustAggregateTime(false); });
    // textChanged is also emitted for text set by code, so AdjustHistory relies on m_updating to
    // tell such changes from the user's typing.
    if (auto* edit = m_spin->findChild<QLineEdit*>()) {
        edit->setObjectName(QStringLiteral("791"));
        connect(edit, &QLineEdit::textChanged, this, [this] { AdjustHistory(); });
    }
}

ThermoProbeTrendDialog::~ThermoProbeTrendDialog() = default;

// Both exec and showEvent initialise, so the dialog is filled whether it is run modally or just
// shown; the second call returns at once.
int ThermoProbeTrendDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void ThermoProbeTrendDialog::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void ThermoProbeTrendDialog::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // Held during the whole fill, because ticking rows, adding history entries and setting the
    // time would otherwise run the handlers on half-filled controls.
    m_updating = true;
    // The button box is the direct child that has the OK button somewhere below it; labels,
    // history and time are hidden.
    if (m_mode != ModeLiveTrend) {
        // Only the tree and the buttons.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != m_tree && !child->findChild<QPushButton*>(QStringLiteral("1")))
                child->hide();
    }
    FillTree();
    m_history->clear();
    for (int p = 0; p < ThermoProbeTrendPeriodCount; ++p)
        m_history->addItem(ToDisplayStringPeriodLength(e_ThermoProbeTrendPeriod(p)).toQString(), p);
    // findData gives -1 for a period that is not in the list, and the first entry is then chosen.
    const int selected = m_history->findData(int(m_parameters.fullPeriod));
    m_history->setCurrentIndex(selected >= 0 ? selected : 0);
    m_spin->SetPrecision(3, 10);
    // The lower limit is worked out once, for the ten-second period and the number of measurements
    // selected beforehand. Later ticks move the position but not this range.
    m_spin->SetRange(
        ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodTenSeconds, int(m_selection.size())),
        ThermoProbeTrendMaxAggregateTimeS());
    m_spin->SetPosition(m_parameters.aggregateTimeS);
    UpdateOkButton();
    m_updating = false;
}

// Builds up to three levels: probe type, probe and measurement. Types without probes and probes
// without a supported measurement get no row.
void ThermoProbeTrendDialog::FillTree()
{
    m_tree->clear();
    const ThermoProbeNameConverter& converter = m_image.GetNameConverter();
    const auto selected = [this](const ThermoProbeMeasurementId& id) {
        return std::find(m_selection.begin(), m_selection.end(), id) != m_selection.end();
    };
    for (int type = 0; type < ThermoProbeTypeCount; ++type) {
        const int count = m_image.GetProbeCount(type);
        if (count <= 0)
            continue;
        auto* group = new QTreeWidgetItem(m_tree);
        group->setText(0, ProbeGroupDisplayName(type).toQString());
        group->setFlags(Qt::ItemIsEnabled);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        for (int index = 0; index < count; ++index) {
            ThermoProbe* probe = m_image.GetProbe(type, index);
            if (!probe)
                continue;
            std::vector<int> codes;
            for (int code = 0; code <= ThermoProbeMeasurementLast; ++code)
                if (probe->IsMeasurementSupported(code))
                    codes.push_back(code);
            if (codes.empty())
                continue;
            const CString name = probe->GetName();
            // The row shows the display name, but ids are compared and returned with the internal
            // name.
            const CString internal = converter.ToInternalName(name);
            auto* item = new QTreeWidgetItem(group);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, NameRole, internal.toQString());
            // A point has no measurement rows. Its own row stands for its default measurement, and
            // is ticked only if the selection holds the point with exactly that code.
            if (type == ThermoProbeTypePoint) {
                const int code = probe->GetDefaultMeasurement();
                item->setText(0, name.toQString() + UnitSuffix(code));
                item->setData(0, CodeRole, code);
                if (selected({internal, code}))
                    item->setCheckState(0, Qt::Checked);
                continue;
            }
            item->setText(0, name.toQString());
            item->setData(0, CodeRole, WholeProbeCode);
            bool any = false;
            for (int code : codes) {
                auto* child = new QTreeWidgetItem(item);
                child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                child->setText(0, converter.MeasurementDisplayName(code).toQString() + UnitSuffix(code));
                child->setData(0, NameRole, internal.toQString());
                child->setData(0, CodeRole, code);
                const bool checked = selected({internal, code});
                child->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
                any = any || checked;
            }
            // A probe with a selected measurement must be ticked itself, because CollectChosenIds
            // passes over the children of an unticked probe.
            if (any) {
                item->setCheckState(0, Qt::Checked);
                item->setExpanded(true);
            }
        }
        group->setExpanded(true);
    }
    m_tree->scrollToTop();
}

// Keeps probe rows and measurement rows in step after a click, then lets the aggregation time and
// the OK button follow the new ticks.
void ThermoProbeTrendDialog::OnTreeItemChanged(QTreeWidgetItem* item)
{
    if (m_updating || !HasItemData(item))
        return;
    m_updating = true;
    const bool checked = IsChecked(item);
    if (ItemCode(item) == WholeProbeCode) {
        bool anyChild = false;
        for (int i = 0; i < item->childCount(); ++i)
            anyChild = anyChild || IsChecked(item->child(i));
        // Ticking a probe with no ticked measurement ticks its default one. If there is no
        // default, or it has no row, nothing is ticked below and the probe adds no id.
        int defaultCode = -1;
        if (checked && !anyChild &&
            m_image.GetProbeDefaultMeasurement(CString(item->data(0, NameRole).toString()), &defaultCode)) {
            for (int i = 0; i < item->childCount(); ++i)
                if (ItemCode(item->child(i)) == defaultCode)
                    item->child(i)->setCheckState(0, Qt::Checked);
        }
        // Unticking a probe only folds it up. Its measurements keep their ticks, do not count
        // meanwhile, and count again once the probe is ticked.
        item->setExpanded(checked);
    } else if (QTreeWidgetItem* parent = item->parent(); HasItemData(parent)) {
        // A ticked measurement ticks its probe, and unticking the last one unticks it. With two
        // ticked, removing one leaves the probe ticked and removing the second clears it.
        if (checked) {
            parent->setCheckState(0, Qt::Checked);
        } else {
            bool other = false;
            for (int i = 0; i < parent->childCount(); ++i)
                other = other || IsChecked(parent->child(i));
            if (!other)
                parent->setCheckState(0, Qt::Unchecked);
        }
    }
    // Must be cleared before the next call, since AdjustAggregateTime does nothing while it is
    // set.
    m_updating = false;
    AdjustAggregateTime(true);
    UpdateOkButton();
}

// Gives the ids in tree order, not in the order of ticking. A point row counts directly, while a
// ticked probe of another type counts only through its ticked measurements.
std::vector<ThermoProbeMeasurementId> ThermoProbeTrendDialog::CollectChosenIds() const
{
    std::vector<ThermoProbeMeasurementId> ids;
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = m_tree->topLevelItem(g);
        for (int p = 0; p < group->childCount(); ++p) {
            const QTreeWidgetItem* probe = group->child(p);
            if (!HasItemData(probe) || !IsChecked(probe))
                continue;
            if (ItemCode(probe) != WholeProbeCode) {
                ids.push_back(ItemId(probe));
                continue;
            }
            for (int c = 0; c < probe->childCount(); ++c)
                if (IsChecked(probe->child(c)))
                    ids.push_back(ItemId(probe->child(c)));
        }
    }
    return ids;
}

// Finds a measurement row by its code, or the probe row itself by WholeProbeCode. Group rows are
// passed over, and null means no match.
QTreeWidgetItem* ThermoProbeTrendDialog::FindItem(const CString& internalName, int code) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (HasItemData(*it) && ItemId(*it) == ThermoProbeMeasurementId{internalName, code})
            return *it;
    return nullptr;
}

int ThermoProbeTrendDialog::SelectedHistory() const
{
    const QVariant data = m_history->currentData();
    // Without a current entry the result is 0, the period OnInitDialog adds first.
    return data.isValid() ? data.toInt() : 0;
}

// Sets the time to the minimum for the chosen history and the number of ticks, replacing whatever
// was entered before. The tree passes true for historyCheck; the history box passes false, so the
// period the user has just picked is not changed in turn.
void ThermoProbeTrendDialog::AdjustAggregateTime(bool historyCheck)
{
    if (m_updating)
        return;
    m_updating = true;
    const int n = int(CollectChosenIds().size());
    const double aggregate = ThermoProbeTrendMinAggregateTimeS(SelectedHistory(), n);
    m_spin->SetPosition(aggregate);
    m_updating = false;
    // The history is worked out anew only if the time equals the minimum for ten seconds and no
    // measurements. Both values come from the same function, so they can be compared exactly.
    // m_updating is already cleared here, as AdjustHistory needs.
    if (historyCheck && aggregate == ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodTenSeconds, 0))
        AdjustHistory();
}

// The opposite direction: picks the longest period that goes with the entered time and the number
// of ticks. As m_updating is set, the change of the history box does not run AdjustAggregateTime,
// which would overwrite the time being typed. A period missing from the list leaves the box as it
// is.
void ThermoProbeTrendDialog::AdjustHistory()
{
    if (m_updating)
        return;
    m_updating = true;
    const int n = int(CollectChosenIds().size());
    const int period = ThermoProbeTrendLongestTrendPeriod(m_spin->GetPosition(), n);
    if (SelectedHistory() != period) {
        const int index = m_history->findData(period);
        if (index >= 0)
            m_history->setCurrentIndex(index);
    }
    m_updating = false;
}

void ThermoProbeTrendDialog::UpdateOkButton()
{
    m_ok->setEnabled(!CollectChosenIds().empty());
}

void ThermoProbeTrendDialog::OnOK()
{
    m_selection = CollectChosenIds();
    if (m_mode == ModeLiveTrend || m_mode == ModeTrendFile) {
        // Counts distinct units, not measurements: five measurements in two units pass, three in
        // three units do not. The dialog then stays open so that the ticks can be changed.
        std::set<int> units;
        for (const ThermoProbeMeasurementId& id : m_selection)
            units.insert(int(MeasurementUnit(id.code)));
        if (units.size() > 2) {
            const CString text =
                Tr("TA002254", "More than two measurement units cannot be displayed on one trend diagram.");
            // A handler in m_message takes the place of the message box.
            if (m_message)
                m_message(text, PE_MB_OK | PE_MB_ICONINFORMATION);
            else
                PEMessageBox(text, PE_MB_OK | PE_MB_ICONINFORMATION);
            return;
        }
    }
    // Stored in every mode, also where the two controls are hidden; they then hold the values set
    // by OnInitDialog and by later ticks.
    m_parameters.fullPeriod = e_ThermoProbeTrendPeriod(SelectedHistory());
    m_parameters.aggregateTimeS = m_spin->GetPosition();
    // With nothing ticked the dialog stays open, even if OK is reached other than through its
    // button.
    if (!m_selection.empty())
        QDialog::accept();
}

} // namespace tessaro
