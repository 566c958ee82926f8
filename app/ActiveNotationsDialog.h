#pragma once
// ActiveNotationsDialog: "Notations Set" shows the name of an image's active notation set (a
// centred read-only box: ".Default", a set name or "---") with a preview of the set, and
// "Change ..." picks another set for the image's folder in the briefcase dialog.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace tessaro {

class CLegacyNotationsPreviewWnd;
class NotationsBriefcase;

class ActiveNotationsDialog : public QDialog
{
    Q_OBJECT
public:
    ActiveNotationsDialog(NotationsBriefcase& briefcase, QString imagePath, QWidget* parent = nullptr);
    ~ActiveNotationsDialog() override;

    // Shows the image's active set and its name.
    void Update();
    // The change button: the briefcase dialog, and on OK with a chosen set, that set for the
    // image's folder. Update runs in every case.
    void OnChange();

    QLineEdit* GetNameBox() const { return m_name; }
    CLegacyNotationsPreviewWnd* GetPreview() const { return m_preview; }

private:
    NotationsBriefcase& m_briefcase;
    const QString m_imagePath;
    QLineEdit* m_name = nullptr;                     // owned as a child
    CLegacyNotationsPreviewWnd* m_preview = nullptr; // owned as a child
};

} // namespace tessaro
