#pragma once
// CDialogFilterConvolution: the modal dialog in which the user picks or edits the 5 x 5 kernel of
// a convolution filter. It offers a tree of named kernels (the presets in four categories and the
// user's own kernel files), the grid of the 25 weights, the divisor with an automatic mode, a
// 3 x 3 / 5 x 5 switch, saving and deleting user kernels, and a live preview of the current image
// filtered by the document's filters plus the kernel being edited. Changes are previewed after a
// 200 ms pause. On OK the caller takes GetKernel and GetName.
//
// It enters itself as the convolution filter's kernel editor (AnaFilterEditors.h) when the
// program starts. User-interface thread only.
#include "document/ThermoPicture.h"
#include "filters/FilterWorkspace.h"
#include "platform/dravune/ConvolutionKernel.h"
#include "platform/framework/KeyedDialog.h"

#include <QTimer>

#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaro {

class CDialogFilterConvolution : public KeyedDialog
{
    Q_OBJECT
public:
    enum Category : int
    {
        CategoryOriginal = 1,
        CategoryEdge = 2,
        CategorySharpening = 3,
        CategorySmoothing = 4,
        CategoryUser = 5,
    };

    explicit CDialogFilterConvolution(QWidget* parent = nullptr);
    ~CDialogFilterConvolution() override;

    // The kernel to start on (sets the kernel-given flag).
    void SetKernel(const convolution_kernel& kernel);
    const convolution_kernel& GetKernel() const { return m_kernel; }
    const CString& GetName() const { return m_name; }

    // The folder of the user kernels; tests point it elsewhere before the dialog is shown.
    void SetUserKernelFolder(const QString& folder)
    {
        m_folder = folder;
        m_folderSet = true;
    }

    // Controls and actions, for the tests and the screenshot.
    QTreeWidget* GetTree() const { return m_tree; }
    QTableWidget* GetGrid() const { return m_grid; }
    QLineEdit* GetDivisorEdit() const { return m_divisor; }
    QCheckBox* GetAutoCheck() const { return m_auto; }
    QRadioButton* GetSize3Button() const { return m_size3; }
    QRadioButton* GetSize5Button() const { return m_size5; }
    QPushButton* GetDeleteButton() const { return m_delete; }
    QLabel* GetPreview() const { return m_preview; }
    // The item showing that text (case-insensitive), or null.
    QTreeWidgetItem* FindItemByText(const QString& text, bool userOnly) const;
    // The kernel item whose kernel equals `kernel`, or null.
    QTreeWidgetItem* FindItemByKernel(const convolution_kernel& kernel) const;
    // Saves the current kernel under a name (the body of Save after its name dialog).
    bool SaveUserKernel(const QString& name);
    void OnSave();
    void OnDelete();
    // Runs the preview now (what the timer does).
    void OnPreviewTimer();
    bool IsPreviewScheduled() const { return m_previewTimer.isActive(); }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QTreeWidgetItem* AddCategory(const char* key, const char* text, int category);
    QTreeWidgetItem* AddKernelItem(QTreeWidgetItem* category, const QString& name,
                                   const convolution_kernel& kernel);
    bool IsCategory(const QTreeWidgetItem* item) const;
    bool IsUserItem(const QTreeWidgetItem* item) const;
    void SetOuterRing(bool editable);
    void ShowKernel();
    void ReadGridBack();
    void SetAutoDivisor();
    void SetDivisorText(double divisor);
    void OnDivisorChanged(const QString& text);
    void OnCellChanged(int row, int column);
    void OnSelectionChanged();
    void SchedulePreview();
    convolution_kernel KernelByName(const QString& name, bool userOnly) const;

    convolution_kernel m_kernel;
    bool m_kernelGiven = false;
    CString m_name;
    std::map<int, convolution_kernel> m_table;
    int m_nextId = 0;
    QString m_folder;
    bool m_folderSet = false;
    CRefcountPtr<ThermoPicture> m_picture;
    FilterWorkspace m_workspace;
    QTimer m_previewTimer;
    bool m_updatingGrid = false;

    QTreeWidget* m_tree = nullptr;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_divisor = nullptr;
    QCheckBox* m_auto = nullptr;
    QRadioButton* m_size3 = nullptr;
    QRadioButton* m_size5 = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QLabel* m_preview = nullptr;
};

} // namespace tessaro
