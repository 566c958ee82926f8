/*
 * Lets the user tick which objects and which values go into a statistics set, with one pane per
 * object group. Each pane works on a group shared with the dialog's m_data: Fill reads the group
 * into check lists, and Apply writes the ticks back. SetData has to come before OnInitDialog,
 * which fills the panes and hands them to the rollout. Ticks stay in the lists until OnOK applies
 * them, so cancelling leaves the groups as they were.
 */
#include "modes/CDialogEStatistics.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectValue.h"
#include "analysis/AnalysisObjects.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "objectdialogs/OkCancelButtons.h"
#include "platform/ostrel/CRolloutContainer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

// The item's key is kept under this role: the object index in the left list, the value id in the
// right one. Apply relies on it and not on the displayed text.
constexpr int IdRole = Qt::UserRole;
// The margin of the lists in the pane and the gap between them (pixels at 96 dpi).
constexpr int PaneMargin = 4;
constexpr int PaneGap = 6;

QListWidgetItem* AddCheckItem(QListWidget& list, const CString& text, const QVariant& data, bool checked)
{
    auto* item = new QListWidgetItem(text.toQString(), &list);
    item->setData(IdRole, data);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

// ---- The pane -----------------------------------------------------------------------------------

CDialogEStatsPane::CDialogEStatsPane(int index, CRefcountPtr<CEStatsGroupBase> group, QWidget* parent)
    : QWidget(parent), m_index(index), m_group(std::move(group)), m_objects(new QListWidget(this)),
      m_values(new QListWidget(this))
{
    setObjectName(QStringLiteral("EStatsPane%1").arg(index));
    m_objects->setObjectName(QStringLiteral("353"));
    m_values->setObjectName(QStringLiteral("355"));
    setMaximumWidth(20000);
}

void CDialogEStatsPane::SetGroup(CRefcountPtr<CEStatsGroupBase> group)
{
    // Just swaps the pointer; the lists show the new group after the next Fill.
    m_group = std::move(group);
}

void CDialogEStatsPane::Fill()
{
    m_objects->clear();
    m_values->clear();
    std::set<int> candidates;
    // The set hands out the indices in ascending order without duplicates, which fixes the order
    // of the rows.
    m_group->GetCandidates(candidates, false);
    const AnalysisObjects& all = m_group->GetDocument().GetAnalysisObjects();
    const CEStatsGroupBase::Predicate predicate = m_group->GetPredicate();
    for (const int index : candidates) {
        const AnaObject* object = all.FindByIndex(index, predicate);
        // An index whose object is gone keeps a name, so it can be unchecked.
        const CString text = object ? GetAnaObjectCaption(object, true) : m_group->GetObjectName(index);
        AddCheckItem(*m_objects, text, index, m_group->GetObjectIndices().count(index) > 0);
    }
    std::vector<CString> ids;
    m_group->GetPrototype().GetValueIds(ids);
    const std::vector<CString>& chosen = m_group->GetPropertyIds();
    for (const CString& id : ids) {
        AnaObjectValue value;
        // An id for which the prototype yields no value gets no row, so Apply leaves its selection
        // alone.
        if (!m_group->GetPrototype().GetValue(id, value))
            continue;
        AddCheckItem(*m_values, value.caption, id.toQString(),
                     std::find(chosen.begin(), chosen.end(), id) != chosen.end());
    }
    const int wanted = GetWantedHeight();
    // Shrunk to what the longer list needs; never grown by more than one item.
    const int item = std::max(m_objects->sizeHintForRow(0), m_values->sizeHintForRow(0));
    // With a height of 160 and rows of 18, a wanted 170 is within 178 and the pane grows to it. A
    // wanted 200 leaves it at 160, and the lists have to scroll.
    if (wanted <= height() + std::max(item, 0))
        resize(width(), wanted);
    // The smaller of the two heights becomes the minimum, so the pane cannot be squeezed below
    // what was just settled.
    setMinimumHeight(std::min(wanted, height()));
}

int CDialogEStatsPane::GetWantedHeight() const
{
    const int rows = std::max(m_objects->count(), m_values->count());
    // sizeHintForRow gives -1 for an empty list, so the font height acts as a lower bound. With 5
    // objects, 8 values, rows of 18 and a frame of 1, the result is 8 * 18 + 8 + 2 = 154.
    const int item =
        std::max({m_objects->sizeHintForRow(0), m_values->sizeHintForRow(0), fontMetrics().height()});
    return rows * item + 2 * PaneMargin + 2 * m_objects->frameWidth();
}

void CDialogEStatsPane::Apply()
{
    for (int row = 0; row < m_objects->count(); ++row) {
        const QListWidgetItem* item = m_objects->item(row);
        m_group->SetObjectSelected(item->data(IdRole).toInt(), item->checkState() == Qt::Checked);
    }
    // A reference into the group, so the edits below take effect directly. Ids that stay ticked
    // keep their position and new ones go to the end: from {A, C}, unticking A and ticking B gives
    // {C, B}.
    std::vector<CString>& ids = m_group->GetPropertyIds();
    for (int row = 0; row < m_values->count(); ++row) {
        const QListWidgetItem* item = m_values->item(row);
        const CString id(item->data(IdRole).toString());
        const auto present = std::find(ids.begin(), ids.end(), id);
        if (item->checkState() == Qt::Checked && present == ids.end())
            ids.push_back(id);
        else if (item->checkState() != Qt::Checked && present != ids.end())
            ids.erase(present);
    }
}

void CDialogEStatsPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The lists share what the margins and the gap leave. A width of 360 gives (360 - 8 - 6) / 2 =
    // 173 each, with the second list starting at 183 and ending at 356. The lower bound of 0
    // avoids negative sizes in a very small pane.
    const int listWidth = std::max(0, (width() - 2 * PaneMargin - PaneGap) / 2);
    const int listHeight = std::max(0, height() - 2 * PaneMargin);
    m_objects->setGeometry(PaneMargin, PaneMargin, listWidth, listHeight);
    m_values->setGeometry(PaneMargin + listWidth + PaneGap, PaneMargin, listWidth, listHeight);
}

// ---- The dialog ---------------------------------------------------------------------------------

int CDialogEStatistics::CRolloutStyler::GetMetric(int dpi, int index) const
{
    // Three metrics are replaced and scaled with the resolution, the rest come from the native
    // styler. Integer division rounds down: at 144 dpi the three are 4, 6 and 7.
    switch (index) {
    case 4:
        return 3 * dpi / 96;
    case 5:
        return 4 * dpi / 96;
    case 6:
        return 5 * dpi / 96;
    default:
        return CRolloutStylerNative::GetMetric(dpi, index);
    }
}

CDialogEStatistics::CDialogEStatistics(ThermoDoc& document, QWidget* parent)
    : KeyedDialog(parent), m_document(document), m_data(document)
{
    setObjectName(QStringLiteral("CDialogEStatistics"));
    setWindowTitle(QStringLiteral("D0365_Statistics Objects"));
    for (int group = 0; group < CEStatsData::GroupCount; ++group) {
        // Panes start without a parent, so until the rollout takes them over the destructor has to
        // delete them.
        m_panes[std::size_t(group)] = new CDialogEStatsPane(group, m_data.GetGroupRef(group));
        m_panes[std::size_t(group)]->GetGroup().ResetToDefaults();
    }
    auto* layout = new QVBoxLayout(this);
    m_rollout = new CRolloutContainer(CRolloutContainer::FlagScroll);
    m_rollout->CreateEx(this, 584);
    m_rollout->SetStyler(CRefcountPtr<IRolloutStyler>(new CRolloutStyler));
    m_rollout->setMinimumSize(360, 300);
    layout->addWidget(m_rollout, 1);
    m_frameInfo = new QCheckBox(QStringLiteral("D0367_Add frame number and time"), this);
    m_frameInfo->setObjectName(QStringLiteral("586"));
    layout->addWidget(m_frameInfo);
    layout->addWidget(OkCancelButtons::Create(*this, true));
}

CDialogEStatistics::~CDialogEStatistics()
{
    // Panes not yet handed to the rollout are this dialog's.
    for (CDialogEStatsPane* pane : m_panes)
        if (pane && !pane->parent())
            delete pane;
}

void CDialogEStatistics::SetData(const CEStatsData& data)
{
    m_data = data;
    // The assignment above can replace the group objects, so each pane is pointed at the current
    // one; otherwise Apply could write into a group that m_data no longer holds.
    for (int group = 0; group < CEStatsData::GroupCount; ++group)
        m_panes[std::size_t(group)]->SetGroup(m_data.GetGroupRef(group));
}

void CDialogEStatistics::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    static const std::pair<const char*, const char*> titles[CEStatsData::GroupCount] = {
        {"WD0171", "Spots"}, {"S0111", "Lines"}, {"S0112", "Areas"}};
    for (int group = 0; group < CEStatsData::GroupCount; ++group) {
        CDialogEStatsPane* pane = m_panes[std::size_t(group)];
        // The size must be set before Fill, which compares the wanted height with the current one.
        // Ten text lines are the starting height.
        pane->resize(m_rollout->width(), 10 * pane->fontMetrics().height());
        pane->Fill();
        // A group without candidates still gets its pane, but collapsed.
        const bool expanded = !pane->GetGroup().HasNoCandidates();
        m_rollout->AddPane(
            group + 1, pane, TranslateText(titles[group].first, titles[group].second).toQString(),
            CRolloutContainer::PaneVisible | (expanded ? CRolloutContainer::PaneExpanded : 0u));
    }
    m_frameInfo->setChecked(m_data.GetAddFrameInfo());
}

void CDialogEStatistics::OnOK()
{
    std::array<CRefcountPtr<CEStatsGroupBase>, CEStatsData::GroupCount> groups;
    for (int group = 0; group < CEStatsData::GroupCount; ++group) {
        // Apply changes the shared group in place, so the reference collected next already carries
        // the new selection.
        m_panes[std::size_t(group)]->Apply();
        groups[std::size_t(group)] = m_data.GetGroupRef(group);
    }
    // The data is rebuilt from the same groups to take in the frame option, before the base class
    // handles OK, so it is complete by then.
    m_data = CEStatsData(groups, m_frameInfo->isChecked());
    KeyedDialog::OnOK();
}

} // namespace tessaro
