#pragma once
// CReportTemplateListBox: the list of installed templates by name. It tells its change sink the
// new selection (a template or none) and an activation (double click or Enter: true).
// User-interface thread only.
#include "platform/quillet/CReportTemplate.h"

#include <QListWidget>

#include <vector>

namespace tessaro {

class IReportTemplateListBoxChangeSink
{
public:
    virtual ~IReportTemplateListBoxChangeSink() = default;
    virtual void OnSelectionChanged(const CReportTemplatePtr& selected) = 0;
    virtual void OnActivated(bool activate) = 0;
};

class CReportTemplateListBox : public QListWidget
{
public:
    explicit CReportTemplateListBox(QWidget* parent = nullptr);

    void SetChangeSink(IReportTemplateListBoxChangeSink* sink) { m_sink = sink; }
    // Shows the templates in their order; nothing is selected afterwards.
    void Load(const std::vector<CReportTemplatePtr>& templates);
    // Selects the entry of the template's file; false when it is not listed.
    bool Select(const CReportTemplatePtr& reportTemplate);
    // Selects "Standard" when listed, else the first entry.
    void SelectDefaultTemplate();
    // Adds the template (by name, keeping the list sorted) unless its file is listed.
    void Add(const CReportTemplatePtr& reportTemplate);
    // Removes the template's entry.
    void Delete(const CReportTemplatePtr& reportTemplate);
    CReportTemplatePtr GetSelected() const;
    std::vector<CReportTemplatePtr> GetTemplates() const;

private:
    int RowOf(const CString& path) const;
    void NotifySelection();

    IReportTemplateListBoxChangeSink* m_sink = nullptr; // not owned
    std::vector<CReportTemplatePtr> m_templates;        // by row
};

} // namespace tessaro
