#pragma once
// CommentsWindow: the window of the main frame's docking pane 6, "Comments": a multi-line edit box
// that shows and edits the note text of the current image document. Typing writes the note text
// to the document at once and marks the document modified.
//
// Bus (list 1): it binds to the document that loaded content and unbinds when the content is reset
// (the box is enabled exactly while a document is bound), shows the note text of each new current
// picture (a frame step shows that frame's note), and takes the font for a new DPI.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "platform/framework/CString.h"

#include <QPointer>
#include <QWidget>

namespace tessaro {

class NoAccelEdit;
class ThermoDoc;

class CommentsWindow : public QWidget, public AppMessageSubscriber
{
    Q_OBJECT
public:
    // Makes the edit box (id 1), binds the current document, shows its note text and sets the font.
    explicit CommentsWindow(QWidget* parent = nullptr);
    ~CommentsWindow() override;

    // Shows the bound document's note text (empty without a document) when it differs from the
    // text last shown. With `enable`, the box is enabled exactly when a document is bound.
    void Refresh(bool enable);
    // The GUI font and left and right margins of dpi / 24 pixels each.
    void ApplyFont();

    NoAccelEdit* GetEdit() const { return m_edit; }
    ThermoDoc* GetDocument() const;

    void OnAppMessage(const AppMessage& message) override;

private:
    // The user changed the text of the box.
    void OnEditChange();

    NoAccelEdit* m_edit = nullptr; // owned as a child
    QPointer<ThermoDoc> m_document;
    CString m_lastText;
    // Set while the window itself puts text or font into the box, which is not the user's change.
    bool m_updating = false;
};

} // namespace tessaro
