#pragma once
// CDialogReportTemplates: "Report Generator": the user chooses the template of a report run and
// manages the installed templates (preview, new from the base template, copy, rename, edit in the
// word processor, delete, install). Start is enabled only with a selected template and an open
// thermal image document. The dialog shows at once: a preview that is not made yet is made in the
// background and shown when it is ready. After an edit the preview is asked for again from timer 1
// until it can be shown, at most MaxPreviewRetries times. The placement is kept in section "WordReport", key
// "DialogReportTemplatesPlacement". User-interface thread only.
#include "platform/framework/KeyedDialog.h"
#include "platform/quillet/CReportTemplate.h"
#include "platform/quillet/CReportTemplateEditor.h"
#include "platform/quillet/CReportTemplateListBox.h"

class QLabel;
class QPushButton;
class QTimer;

namespace tessaro {

class CDialogReportTemplates : public KeyedDialog,
                               public CStaticReportEditorEventSink,
                               public IReportTemplateListBoxChangeSink
{
    Q_OBJECT
public:
    static constexpr int MaxPreviewRetries = 50;

    explicit CDialogReportTemplates(QWidget* parent = nullptr);
    ~CDialogReportTemplates() override;

    CReportTemplatePtr GetSelectedTemplate() const { return m_chosen; }
    CReportTemplateListBox* GetTemplateList() const { return m_list; }

    void OnNew();
    void OnCopy();
    void OnRename();
    void OnEdit();
    void OnDelete();
    void OnInstall();
    // Timer 1: shows the selected template's preview again; stops once it could be read or after
    // MaxPreviewRetries tries.
    void OnPreviewTimer();
    bool IsPreviewTimerActive() const;
    // The template previews finished the preview of the file at path.
    void OnPreviewReady(const QString& path);

    void OnSelectionChanged(const CReportTemplatePtr& selected) override;
    void OnActivated(bool activate) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnEditorEnded() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadTemplates();
    void CreateFrom(const CReportTemplatePtr& source);
    // Shows the selected template's preview; false (preview emptied) when it cannot be read or is
    // not made yet.
    bool ShowPreview();
    void RememberPlacement();
    // Fits the preview picture into the preview window.
    void FitPreview();

    CReportTemplatePtr m_chosen;
    CReportTemplateListBox* m_list = nullptr;
    QLabel* m_preview = nullptr;
    QImage m_previewImage;
    QPushButton* m_copy = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_start = nullptr;
    QTimer* m_previewTimer = nullptr;
    int m_previewTries = 0;
};

} // namespace tessaro
