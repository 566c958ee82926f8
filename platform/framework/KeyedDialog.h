#pragma once
// KeyedDialog: a dialog whose controls are found by object name and whose texts are keyed
// ("D0000_OK"): TranslateControls replaces every keyed text of the window title, buttons, labels,
// group boxes, tabs and actions with its translation. OnInitDialog runs once, before the dialog is
// first shown; OnOK and OnCancel end it (accept and reject go through them).
#include <QDialog>

namespace tessaro {

class KeyedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KeyedDialog(QWidget* parent = nullptr);
    ~KeyedDialog() override;

    // The child control with that object name and type, or null.
    template <class T = QWidget>
    T* GetControl(const QString& name) const
    {
        return findChild<T*>(name);
    }

    // Translates the keyed texts of `root` and its children: window titles (tool bars, docks),
    // menu titles, buttons, labels, group boxes, tabs, tool tips and actions.
    static void TranslateControls(QWidget* root);

    void accept() override;
    void reject() override;

protected:
    // Called once before the first show: the default translates the controls.
    virtual void OnInitDialog();
    // OK: the default closes the dialog with Accepted.
    virtual void OnOK();
    // Cancel (also Escape and the close button): the default closes it with Rejected.
    virtual void OnCancel();
    // Ends the dialog with a result, bypassing OnOK/OnCancel.
    void EndDialog(int result);

    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
    bool m_ending = false;
};

} // namespace tessaro
