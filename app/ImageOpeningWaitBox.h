#pragma once
// ImageOpeningWaitBox: the wait box with a cancel button that opening images shows while it
// prepares the frames ("Buffering..."). Update answers false once the user has cancelled; 100
// percent ends the wait. ProgressDialogWaitBox is the program's box (a window-modal
// QProgressDialog over the given window, with or without the cancel button); tests put their own
// in its place.
#include "platform/framework/CString.h"

#include <QPointer>
#include <QProgressDialog>

#include <memory>

class QProgressDialog;
class QWidget;

namespace tessaro {

class ImageOpeningWaitBox
{
public:
    virtual ~ImageOpeningWaitBox() = default;
    // Shows the box with the text (the caller's translated text; "..." is appended) at 0 percent.
    virtual void BeginWait(const CString& text) = 0;
    // Moves the box to `percent` (clamped to 0..100); false when the user cancelled. 100 closes
    // the box.
    virtual bool UpdateWait(int percent) = 0;
};

class ProgressDialogWaitBox : public ImageOpeningWaitBox
{
public:
    explicit ProgressDialogWaitBox(QWidget* parent, bool cancellable = true);
    ~ProgressDialogWaitBox() override;

    void BeginWait(const CString& text) override;
    bool UpdateWait(int percent) override;

    // The shown dialog, or null.
    QProgressDialog* GetDialog() const { return m_dialog.data(); }

private:
    QPointer<QWidget> m_parent;
    bool m_cancellable;
    // Owned by this object unless its parent window goes first and takes it along.
    QPointer<QProgressDialog> m_dialog;
};

} // namespace tessaro
