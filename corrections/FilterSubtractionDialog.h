#pragma once
// FilterSubtractionDialog: chooses the reference image files of a subtraction filter, one for the
// whole image or, on a composite image, one per part on tabs named after the parts ("1: name").
// It edits a copy of the parameters: the caller sets them before exec and takes them after OK.
// SubtractionPageDialog is its one page: "Image to subtract:" with the path and Browse, which
// opens the program's file dialog with a preview and takes only single images
// (CheckSubtrahendFile). User-interface thread only.
#include "corrections/AnaFilterSubtraction.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace tessaro {

class FilterSubtractionDialog;

class SubtractionPageDialog final : public QWidget
{
    Q_OBJECT
public:
    explicit SubtractionPageDialog(FilterSubtractionDialog& owner, QWidget* parent = nullptr);

    // Shows the entry (storing suppressed meanwhile).
    void Fill(const SubtractParams& entry);
    QCheckBox* GetImageCheck() const { return m_check; }
    QLineEdit* GetPathEdit() const { return m_path; }
    QPushButton* GetBrowseButton() const { return m_browse; }

    void OnImageClicked();
    void OnBrowse();

private:
    void UpdateEnabling();
    void Store();

    FilterSubtractionDialog& m_owner;
    bool m_filling = false;
    QCheckBox* m_check;
    QLineEdit* m_path;
    QPushButton* m_browse;
};

class FilterSubtractionDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit FilterSubtractionDialog(QWidget* parent = nullptr);

    void SetParams(const CompositeSubtractParams& params);
    const CompositeSubtractParams& GetParams() const { return m_params; }
    // The part names the tabs show; by default those of the current document's image.
    void SetPartNames(const QStringList& names);

    int GetCurrentPage() const { return m_page; }
    QCheckBox* GetPerImageCheck() const { return m_perImage; }
    QTabBar* GetTabs() const { return m_tabs; }
    SubtractionPageDialog* GetPage() const { return m_pageDialog; }

    // The entry the page shows.
    SubtractParams& SelectedEntry();
    void SelectPage(int page);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Initialise();

    CompositeSubtractParams m_params;
    QStringList m_partNames;
    bool m_namesSet = false;
    bool m_initialised = false;
    int m_page = -1;
    QCheckBox* m_perImage;
    QTabBar* m_tabs;
    SubtractionPageDialog* m_pageDialog;
};

} // namespace tessaro
