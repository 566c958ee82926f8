#pragma once
// AnaToolObject: the base of the tools that put new analysis objects on the image. To the
// selection tool it adds the object under construction and its automatic label (both owned by the
// document's collection as soon as they are added; the tool only points at them), the steps every
// creation shares (adding the object, attaching the label, recording the creation for undo,
// cancelling), and a listener on the application bus that forgets an object the document removes.
//
// The right button only begins and ends its gesture (it neither selects nor shows a menu): the
// context menu request switches the frame back to the selection tool. The pointer shows the cross.
// User-interface thread only.
#include "mousetools/AnaToolSelect.h"
#include "app/AppMessageSubscriber.h"

#include <memory>
#include <vector>

namespace tessaro {

class AnaObject;
class AnaObjectOwner;

class AnaToolObject : public AnaToolSelect, public AppMessageSubscriber
{
public:
    AnaToolObject();
    ~AnaToolObject() override;

    // The tool's object at the view point (not yet in the collection); null when none is made
    // there. The base makes none.
    virtual std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint);

    // Escape: removes the object under construction.
    void Cancel() override;
    void OnRightButtonDown(unsigned keyFlags, const QPoint& client) override;
    void OnRightButtonUp(unsigned keyFlags, const QPoint& client) override;
    void OnContextMenuAt(const QPoint& global, bool fromKeyboard) override;
    void OnAppMessage(const AppMessage& message) override;

    // The object under construction and its label, or null.
    AnaObject* GetObject() const { return m_object; }
    AnaObject* GetLabel() const { return m_label; }

protected:
    bool OnSetCursor(const QPoint& client) override;

    // The document's object owner, or null while detached.
    AnaObjectOwner* GetOwner() const;
    // The image pixel under a view point.
    QPoint ViewToImagePoint(const QPoint& viewPoint) const;
    // Adds the object to the collection, recomputes the picture for it, makes it current (the
    // selection cleared) and redraws. With `announce` the object is brought up to date and its
    // addition announced right after the picture update. It becomes the object under construction.
    void AddObjectToDocument(std::unique_ptr<AnaObject> object, bool announce = false);
    // Asks the object for its automatic label and, when it gives one, adds it, announces it and
    // makes the object current again without touching the selection.
    void AttachAutoLabel();
    // Records the object and its label as created for undo.
    void RecordCreated();
    // Removes and deletes the object and its label and updates the picture where they were.
    void CancelObject();
    // Forgets the object and its label (they stay in the document).
    void Forget();
    // The object and its label, without nulls.
    std::vector<AnaObject*> ObjectAndLabel() const;
    // Marks of the current selection (and a redraw with `redrawNow`).
    void RefreshSelection(bool redrawNow) const;
    void RefreshObject(AnaObject* object, bool redrawNow) const;
    void SetModified() const;

    AnaObject* m_object = nullptr;
    AnaObject* m_label = nullptr;
};

} // namespace tessaro
