/*
 * Shows the two-layer notation model in a tree view and adds a context menu for resetting and
 * expanding entries. Loading passes both layers to the model, which keeps its own copies, so edits
 * must be fetched back through GetEdited.
 */
#include "platform/pellisk/CLegacyNotationsEditor.h"

#include "platform/framework/ModalRunner.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

namespace tessaro {

CLegacyNotationsEditor::CLegacyNotationsEditor(QWidget* parent) : QTreeView(parent)
{
    // The header has no sections before the model is set, and the resize mode of section 0 below
    // needs one.
    setModel(&m_model);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setAlternatingRowColors(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

CLegacyNotationsEditor::~CLegacyNotationsEditor() = default;

void CLegacyNotationsEditor::Load(const CLegacyNotations& inherited, const CLegacyNotations& edited,
                                  bool editable)
{
    m_model.Load(inherited, edited, editable);
    // A model reset collapses the tree, so the expansion has to follow each load.
    if (m_previewMode)
        expandAll();
}

void CLegacyNotationsEditor::LoadEmpty()
{
    Load(CLegacyNotations(), CLegacyNotations(), false);
}

void CLegacyNotationsEditor::EnablePreviewMode(bool enable)
{
    m_previewMode = enable;
    if (enable)
        expandAll();
}

std::unique_ptr<QMenu> CLegacyNotationsEditor::CreateContextMenu(const QModelIndex& at)
{
    auto menu = std::make_unique<QMenu>(this);
    const QStringList path = m_model.GetPath(at);
    QAction* reset = menu->addAction(QStringLiteral("Reset to Inherited"));
    // A click beside the entries gives an empty path and a disabled action. Otherwise the image's
    // own layer must hold the entry, as there is nothing to reset in a purely inherited one.
    reset->setEnabled(!path.isEmpty() && m_model.GetEdited().Find(path) && !m_model.GetEdited().IsReadOnly());
    // The path is captured instead of the index, which a model reset would make invalid.
    connect(reset, &QAction::triggered, this, [this, path] {
        if (m_model.GetEdited().Remove(path)) {
            // Remove changes the layer but not the model's nodes, so the row still exists and can
            // be found.
            const QModelIndex index = m_model.FindIndex(path);
            Q_EMIT m_model.dataChanged(index, index.siblingAtColumn(1));
        }
    });
    connect(menu->addAction(QStringLiteral("Expand All")), &QAction::triggered, this, &QTreeView::expandAll);
    CustomizeContextMenu(*menu);
    return menu;
}

void CLegacyNotationsEditor::CustomizeContextMenu(QMenu&) {}

void CLegacyNotationsEditor::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu = CreateContextMenu(indexAt(event->pos()));
    ModalRunner::RunMenu(*menu, event->globalPos());
}

} // namespace tessaro
