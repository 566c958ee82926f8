#pragma once
// CNotationsBriefcaseDialog: lists the notation sets of a briefcase folder with a preview of the
// chosen one; OK answers the chosen set (GetSelectedName).
#include <QDialog>
#include <QString>

class QListWidget;

namespace tessaro {

class CLegacyNotationsPreviewWnd;
class CNotationsBriefcase;

class CNotationsBriefcaseDialog : public QDialog
{
    Q_OBJECT
public:
    CNotationsBriefcaseDialog(const CNotationsBriefcase& briefcase, QWidget* parent = nullptr);
    ~CNotationsBriefcaseDialog() override;

    // The set chosen in the list; empty when none.
    QString GetSelectedName() const;
    // Chooses a set in the list (false when it is not there).
    bool SelectName(const QString& name);
    QListWidget* GetList() const { return m_list; }

private:
    void OnCurrentChanged();

    const CNotationsBriefcase& m_briefcase;
    QListWidget* m_list = nullptr;                   // owned as a child
    CLegacyNotationsPreviewWnd* m_preview = nullptr; // owned as a child
};

} // namespace tessaro
