#pragma once
// View: a widget that shows a document. It registers with its document (Document::AddView) and
// leaves it when destroyed. The document calls OnUpdate for every change; OnInitialUpdate runs
// once after the frame was built; OnDraw paints. Commands reach the view's own handlers first,
// then its document.
#include "platform/framework/CommandTarget.h"

#include <QPointer>
#include <QWidget>

class QPainter;

namespace tessaro {

class Document;
class FrameBase;

class View : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* GetDocument() const;
    // The frame that holds the view, or null.
    FrameBase* GetParentFrame() const;

    // First update after the view was attached and its frame built; the default calls
    // OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed (see Document::UpdateAllViews); the default repaints the whole view.
    // Work that takes long should be marked stale here and done later.
    virtual void OnUpdate(View* sender, long hint, void* hintObject);
    // Paints the view; called from paintEvent with a painter on the view.
    virtual void OnDraw(QPainter& painter);
    // The frame's active view changes.
    virtual void OnActivateView(bool activate, View* activateView, View* deactiveView);

    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class Document;
    QPointer<Document> m_document;
};

} // namespace tessaro
