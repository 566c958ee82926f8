#pragma once
// NotationsWindow: the window of the main frame's docking pane 24, "Notations". The notation
// editor tree with two layers: the active notation set of the current image's folder (inherited)
// and the image's own notations over it. What the user changes is stored into the document as
// the difference to the inherited set, marking the document modified.
//
// Edits are stored before anything else happens to the image (frame leaving, idle tick, change of
// the briefcase) and only while the document still shows the image they were loaded for, so the
// edits of one image never land in another. The pane reloads on a new current picture, a loaded
// content and a briefcase change, at once when visible, else when it is shown next. It is shown
// for a document in the single-frame workflow and closed otherwise. The context menu leads to the
// "Notations Set" dialog of the current image. User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "app/NotationsBriefcase.h"
#include "platform/pellisk/CLegacyNotationsEditor.h"

#include <QPointer>

namespace tessaro {

class CMainFrame;
class ThermoDoc;

class NotationsWindow : public CLegacyNotationsEditor,
                        public AppMessageSubscriber,
                        public NotationsBriefcaseEventSink
{
    Q_OBJECT
public:
    // frame: the main frame whose pane 24 the window is (null: the pane is not shown or closed).
    explicit NotationsWindow(CMainFrame* frame = nullptr, QWidget* parent = nullptr);
    ~NotationsWindow() override;

    ThermoDoc* GetDocument() const;
    bool IsReloadPending() const { return m_reloadPending; }

    // Marks a reload; reloads now when the window is visible.
    void RefreshIfVisible();
    // Shows the current image's two layers (two empty layers without a document or briefcase).
    void Reload();
    // Stores a change of the image's layer into the document (see above).
    void StoreEdits();
    // Shows pane 24 for a document in the single-frame workflow, else closes it.
    void UpdatePaneVisibility();
    // The "Notations Set" dialog of the current image.
    void OnNotationsSet();

    void OnAppMessage(const AppMessage& message) override;
    void OnBriefcaseChanged() override;

protected:
    // The editor's first entry gives way to "Notations Set ...".
    void CustomizeContextMenu(QMenu& menu) override;
    void showEvent(QShowEvent* event) override;

private:
    // What identifies the image whose notations are shown (no picture: nothing loaded).
    struct ImageIdentity
    {
        const void* picture = nullptr;
        int frame = -1;
        bool operator==(const ImageIdentity&) const = default;
    };
    ImageIdentity CurrentIdentity() const;
    void ListenTo(NotationsBriefcase* briefcase);

    QPointer<CMainFrame> m_frame;
    QPointer<ThermoDoc> m_document;
    QPointer<NotationsBriefcase> m_briefcase; // the briefcase listened to
    ImageIdentity m_loaded;
    bool m_reloadPending = false;
};

} // namespace tessaro
