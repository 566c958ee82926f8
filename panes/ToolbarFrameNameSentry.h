#pragma once
// ToolbarFrameNameSentry: keeps the disabled image-name edit box (ID_FRAME_NAME_EDIT) of the Offline
// and Real-time toolbars filled with the display name of the current image, and widens the box to
// fit the name. The main frame owns one and binds it to the box of the toolbar it shows
// (ToolbarFrameNameBinding; the maker is registered in the .cpp).
//
// Widths: the base width is 200 pixels at 96 dots per inch, scaled to the DPI of the box's window
// (200 x dpi / 96). A name needs its length in characters times the measured width of a
// character, at most twice the base width; the box grows to that and never shrinks, except on
// Reset (a DPI change, a cleared sequence, a newly opened project), which puts it back to the
// base width, empties it and forgets the measured character width.
//
// Bus: it binds to the document that loaded content, unbinds when the sequence is cleared, and
// fills the box on every new current picture. It follows the current project
// (ProjectEventSink). User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "app/ProjectEventSink.h"
#include "app/ToolbarFrameNameBinding.h"

#include <QPointer>

class QLineEdit;

namespace tessaro {

class ThermoDoc;

class ToolbarFrameNameSentry : public ToolbarFrameNameBinding,
                               public AppMessageSubscriber,
                               public ProjectEventSink
{
public:
    // The base width in pixels at 96 dots per inch.
    static constexpr int kBaseWidth96 = 200;

    // Registers with the current project.
    ToolbarFrameNameSentry();
    ~ToolbarFrameNameSentry() override;
    ToolbarFrameNameSentry(const ToolbarFrameNameSentry&) = delete;
    ToolbarFrameNameSentry& operator=(const ToolbarFrameNameSentry&) = delete;

    // Binds the edit box; with one, Reset and Update.
    void SetEdit(QLineEdit* edit) override;
    // With an edit box: empties it, gives it the base width for its DPI and forgets the measured
    // character width.
    void Reset();
    // With a document and an edit box: shows the current image's display name and widens the box
    // to fit it (see above).
    void Update();

    QLineEdit* GetEdit() const;
    ThermoDoc* GetDocument() const;
    // The measured width of one character in pixels; 0 while not measured.
    int GetCharWidth() const { return m_charWidth; }

    void OnAppMessage(const AppMessage& message) override;
    void OnProjectOpened(Project& project) override;

private:
    int GetWantedWidth() const;

    QPointer<ThermoDoc> m_document;
    QPointer<QLineEdit> m_edit;
    int m_charWidth = 0;
};

} // namespace tessaro
