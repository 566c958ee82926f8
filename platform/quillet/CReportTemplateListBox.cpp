/*
 * Shows templates in a single-selection list sorted by name and passes selection and activation on
 * to a sink. Row n of the widget and entry n of m_templates stand for the same template, so both
 * must change together. Templates are told apart by path, and changes that would show the two out
 * of step run with the widget's signals blocked.
 */
#include "platform/quillet/CReportTemplateListBox.h"

#include <algorithm>

namespace tessaro {

CReportTemplateListBox::CReportTemplateListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { NotifySelection(); });
    connect(this, &QListWidget::itemActivated, this, [this] {
        if (m_sink)
            m_sink->OnActivated(true);
    });
}

// The sink hears nothing of the reload or the cleared selection; a following SelectDefaultTemplate
// brings it up to date.
void CReportTemplateListBox::Load(const std::vector<CReportTemplatePtr>& templates)
{
    const QSignalBlocker blocker(this);
    clear();
    m_templates.clear();
    for (const CReportTemplatePtr& reportTemplate : templates)
        Add(reportTemplate);
    clearSelection();
    setCurrentRow(-1);
}

int CReportTemplateListBox::RowOf(const CString& path) const
{
    for (std::size_t row = 0; row < m_templates.size(); ++row) {
        if (m_templates[row]->GetSystemPath() == path)
            return int(row);
    }
    return -1;
}

bool CReportTemplateListBox::Select(const CReportTemplatePtr& reportTemplate)
{
    const int row = reportTemplate ? RowOf(reportTemplate->GetSystemPath()) : -1;
    if (row < 0)
        return false;
    setCurrentRow(row);
    item(row)->setSelected(true);
    return true;
}

void CReportTemplateListBox::SelectDefaultTemplate()
{
    for (const CReportTemplatePtr& reportTemplate : m_templates) {
        if (reportTemplate->GetName() == "Standard") {
            Select(reportTemplate);
            return;
        }
    }
    // Without a template named "Standard" the first in sort order is taken. An empty list raises
    // no selection signal, so the sink is told directly that nothing is selected.
    if (!m_templates.empty())
        Select(m_templates.front());
    else
        NotifySelection();
}

void CReportTemplateListBox::Add(const CReportTemplatePtr& reportTemplate)
{
    if (!reportTemplate || RowOf(reportTemplate->GetSystemPath()) >= 0)
        return;
    const QString name = reportTemplate->GetName().toQString();
    const auto place =
        std::find_if(m_templates.begin(), m_templates.end(), [&name](const CReportTemplatePtr& other) {
            // Finds the first name that sorts after the new one, ignoring case: "beta" goes
            // between "Alpha" and "Gamma" at row 1, and equal names keep the order of adding.
            return QString::compare(other->GetName().toQString(), name, Qt::CaseInsensitive) > 0;
        });
    // Taken before the insertion, which invalidates the iterator.
    const int row = int(place - m_templates.begin());
    m_templates.insert(place, reportTemplate);
    insertItem(row, name);
}

void CReportTemplateListBox::Delete(const CReportTemplatePtr& reportTemplate)
{
    const int row = reportTemplate ? RowOf(reportTemplate->GetSystemPath()) : -1;
    if (row < 0)
        return;
    {
        // Between the two removals the rows and m_templates disagree, so a selection signal could
        // name the wrong template. takeItem gives up ownership, hence the delete.
        const QSignalBlocker blocker(this);
        delete takeItem(row);
        m_templates.erase(m_templates.begin() + row);
    }
    // Called once both agree again, even if the removed template was not the selected one.
    NotifySelection();
}

CReportTemplatePtr CReportTemplateListBox::GetSelected() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = this->row(selected.front());
    // The range check yields null if the widget has a row without a matching template.
    return row >= 0 && std::size_t(row) < m_templates.size() ? m_templates[std::size_t(row)] : nullptr;
}

std::vector<CReportTemplatePtr> CReportTemplateListBox::GetTemplates() const
{
    return m_templates;
}

void CReportTemplateListBox::NotifySelection()
{
    if (m_sink)
        m_sink->OnSelectionChanged(GetSelected());
}

} // namespace tessaro
