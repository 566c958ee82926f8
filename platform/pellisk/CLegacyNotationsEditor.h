#pragma once
// CLegacyNotationsEditor: the tree in which the user reads and edits notations in two layers
// (CLegacyNotationsModel): the inherited set and the image's own notations over it. Double-click
// or F2 on a value edits it in the image's layer. The context menu offers "Reset to Inherited"
// (the image's own values of the entry and below it are removed) and "Expand All"; a derived window adapts
// the menu in CustomizeContextMenu before it is shown.
#include "platform/pellisk/CLegacyNotationsModel.h"

#include <QTreeView>

class QMenu;

namespace tessaro {

class CLegacyNotationsEditor : public QTreeView
{
    Q_OBJECT
public:
    explicit CLegacyNotationsEditor(QWidget* parent = nullptr);
    ~CLegacyNotationsEditor() override;

    // Shows inherited with edited over it; editable: whether the image's layer may be edited.
    void Load(const CLegacyNotations& inherited, const CLegacyNotations& edited, bool editable);
    // Shows two empty layers, nothing editable.
    void LoadEmpty();
    const CLegacyNotations& GetInherited() const { return m_model.GetInherited(); }
    CLegacyNotations& GetEdited() { return m_model.GetEdited(); }
    CLegacyNotationsModel& GetModel() { return m_model; }

    // In preview mode every entry is shown expanded after each load.
    void EnablePreviewMode(bool enable);
    bool IsPreviewMode() const { return m_previewMode; }

    // The context menu as it is shown: the editor's entries, then CustomizeContextMenu.
    std::unique_ptr<QMenu> CreateContextMenu(const QModelIndex& at);

protected:
    // Lets a derived window change the menu before it is shown.
    virtual void CustomizeContextMenu(QMenu& menu);
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CLegacyNotationsModel m_model;
    bool m_previewMode = false;
};

} // namespace tessaro
