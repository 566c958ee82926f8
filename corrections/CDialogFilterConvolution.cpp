/*
 * Lets the user choose or edit a convolution kernel and hands the result to the filter code
 * through EditConvolutionKernel, which is registered at static initialisation. m_kernel is the
 * working copy: selecting a kernel in the tree loads it and ShowKernel writes it to the controls,
 * while edits in the grid come back through ReadGridBack. Kernel items carry an id that m_table
 * maps to the kernel. Programmatic grid writes block signals, because cellChanged would otherwise
 * read a half-filled grid back into m_kernel. A timer delays the preview, and OnOK reads the
 * controls once more before the caller takes the result.
 */
#include "corrections/CDialogFilterConvolution.h"

#include "app/ScaleDefaults.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterConvolution.h"
#include "filters/AnaFilterEditors.h"
#include "filters/AnaFilterList.h"
#include "filters/ConvolutionKernelFiles.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "platform/ostrel/CDialogEnter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <any>
#include <cmath>
#include <cstring>

namespace tessaro {

namespace {

constexpr int kSize = convolution_kernel::Size;
constexpr int kPreviewDelayMs = 200;
constexpr int kRoleCategory = Qt::UserRole + 1; // category number on category items
constexpr int kRoleEntry = Qt::UserRole + 2;    // kernel table id on kernel items
constexpr const char* kProfileSection = "Filters\\Convolution";
constexpr const char* kRecentKey = "Recent";

// With a size of 5 the ring is row or column 0 or 4, which leaves the 3 x 3 block at indices 1 to
// 3.
bool IsOuterCell(int row, int column)
{
    return row == 0 || row == kSize - 1 || column == 0 || column == kSize - 1;
}

// Decides which size button ShowKernel checks: one nonzero weight in the ring, say at row 0,
// column 2, makes the kernel 5 x 5. An all-zero kernel counts as 3 x 3.
bool IsOuterRingZero(const convolution_kernel& kernel)
{
    for (int row = 0; row < kSize; ++row)
        for (int column = 0; column < kSize; ++column)
            if (IsOuterCell(row, column) && kernel.weights[row][column] != 0)
                return false;
    return true;
}

double CheckedDivisor(double divisor)
{
    return std::abs(divisor) <= 1e-5 ? 1.0 : divisor;
}

// The convolution filter's kernel (a ConvolutionKernelChoice) in this dialog.
bool EditConvolutionKernel(std::any& value, const AnaFilterEditContext& context)
{
    // The reference cast lets the lines below change the caller's value in place. It throws
    // std::bad_any_cast when the any holds another type.
    ConvolutionKernelChoice& choice = std::any_cast<ConvolutionKernelChoice&>(value);
    CDialogFilterConvolution dialog(context.parent);
    // Without a start kernel the dialog falls back to the remembered one, which OnInitDialog looks
    // up by name.
    if (choice.start)
        dialog.SetKernel(*choice.start);
    // Cancel returns before choice is written, so the caller's kernel and name stay as they were.
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    choice.kernel = dialog.GetKernel();
    choice.name = dialog.GetName();
    return true;
}

// The convolution filter's Edit and creation show this dialog.
const bool kEditorRegistered = AddAnaFilterEditor("AnaFilterConvolution", &EditConvolutionKernel);

} // namespace

// m_name keeps this default unless OnOK finds a tree item with an equal kernel. The signals are
// connected last, so setting up the widgets runs none of the handlers.
CDialogFilterConvolution::CDialogFilterConvolution(QWidget* parent)
    : KeyedDialog(parent), m_name(TranslateText("CV0907", "User defined"))
{
    std::memset(&m_kernel.weights, 0, sizeof m_kernel.weights);
    m_kernel.divisor = 0.0;
    setObjectName(QStringLiteral("CDialogFilterConvolution"));
    setWindowTitle(QStringLiteral("D0201_Convolution Filter"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("KernelTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setMinimumWidth(190);

    m_divisor = new QLineEdit(this);
    m_divisor->setObjectName(QStringLiteral("Divisor"));
    m_auto = new QCheckBox(QStringLiteral("D0205_Auto"), this);
    m_auto->setObjectName(QStringLiteral("AutoDivisor"));
    m_size3 = new QRadioButton(QStringLiteral("3x3"), this);
    m_size3->setObjectName(QStringLiteral("Size3x3"));
    m_size5 = new QRadioButton(QStringLiteral("5x5"), this);
    m_size5->setObjectName(QStringLiteral("Size5x5"));
    m_size3->setChecked(true);

    m_grid = new QTableWidget(kSize, kSize, this);
    m_grid->setObjectName(QStringLiteral("KernelGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // Stretching shares the fixed 200 x 130 area among five rows and five columns, roughly 40 x 26
    // pixels a cell, so the scroll bars can stay off.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setFixedSize(200, 130);

    m_save = new QPushButton(QStringLiteral("D0206_Save ..."), this);
    m_save->setObjectName(QStringLiteral("Save"));
    m_delete = new QPushButton(QStringLiteral("D0207_Delete"), this);
    m_delete->setObjectName(QStringLiteral("Delete"));
    m_delete->setEnabled(false);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setFixedSize(200, 150);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setAlignment(Qt::AlignCenter);

    auto* options = new QGroupBox(QStringLiteral("D0203_Options:"), this);
    auto* optionsLayout = new QGridLayout(options);
    optionsLayout->addWidget(new QLabel(QStringLiteral("D0204_Divisor:"), options), 0, 0);
    optionsLayout->addWidget(m_divisor, 0, 1);
    optionsLayout->addWidget(m_auto, 0, 2);
    // Laying out both buttons in the group box gives them the same parent, and Qt makes radio
    // buttons with a common parent exclusive.
    optionsLayout->addWidget(m_size3, 1, 1);
    optionsLayout->addWidget(m_size5, 1, 2);
    optionsLayout->addWidget(new QLabel(QStringLiteral("D0345_Kernel:"), options), 2, 0, 1, 3);
    optionsLayout->addWidget(m_grid, 3, 0, 1, 3);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(m_save);
    fileButtons->addWidget(m_delete);
    optionsLayout->addLayout(fileButtons, 4, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("D0000_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("D0202_Filter Selection:"), this));
    left->addWidget(m_tree);
    auto* right = new QVBoxLayout;
    right->addWidget(m_preview, 0, Qt::AlignHCenter);
    right->addStretch();
    right->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(options);
    layout->addLayout(right);

    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(kPreviewDelayMs);
    connect(&m_previewTimer, &QTimer::timeout, this, &CDialogFilterConvolution::OnPreviewTimer);
    // textChanged also fires for setText, and SetDivisorText relies on that to pass a new divisor
    // into m_kernel.
    connect(m_divisor, &QLineEdit::textChanged, this, &CDialogFilterConvolution::OnDivisorChanged);
    connect(m_auto, &QCheckBox::clicked, this, [this] {
        SetAutoDivisor();
        SchedulePreview();
    });
    // clicked is not emitted by setChecked, so ShowKernel can check a size button without running
    // these handlers.
    connect(m_size3, &QRadioButton::clicked, this, [this] { SetOuterRing(false); });
    connect(m_size5, &QRadioButton::clicked, this, [this] { SetOuterRing(true); });
    connect(m_grid, &QTableWidget::cellChanged, this, &CDialogFilterConvolution::OnCellChanged);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CDialogFilterConvolution::OnSelectionChanged);
    connect(m_save, &QPushButton::clicked, this, &CDialogFilterConvolution::OnSave);
    connect(m_delete, &QPushButton::clicked, this, &CDialogFilterConvolution::OnDelete);
}

CDialogFilterConvolution::~CDialogFilterConvolution() = default;

// Call this before the dialog is shown: OnInitDialog fills the grid from m_kernel, and a kernel
// set later would be overwritten by the next ReadGridBack. The flag keeps OnInitDialog from
// loading the remembered kernel instead.
void CDialogFilterConvolution::SetKernel(const convolution_kernel& kernel)
{
    m_kernel = kernel;
    m_kernelGiven = true;
}

// The category number stored on the item lets later code recognise a category without comparing
// its translated text.
QTreeWidgetItem* CDialogFilterConvolution::AddCategory(const char* key, const char* text, int category)
{
    auto* item = new QTreeWidgetItem(m_tree, {TranslateText(key, text).toQString()});
    item->setData(0, kRoleCategory, category);
    item->setForeground(0, QColor(0, 96, 0));
    return item;
}

// Ids count up and are not reused after a delete, so an id left on an item cannot come to mean
// another kernel.
QTreeWidgetItem* CDialogFilterConvolution::AddKernelItem(QTreeWidgetItem* category, const QString& name,
                                                         const convolution_kernel& kernel)
{
    const int id = m_nextId++;
    m_table[id] = kernel;
    auto* item = new QTreeWidgetItem(category, {name});
    item->setData(0, kRoleEntry, id);
    return item;
}

// Top-level items are the categories. Null gives false, so a caller that takes "not a category" to
// mean a kernel item must test for null first, as OnOK does.
bool CDialogFilterConvolution::IsCategory(const QTreeWidgetItem* item) const
{
    return item && !item->parent();
}

// Null and the categories themselves give false, so OnSave and OnDelete can pass the tree's
// current item unchecked.
bool CDialogFilterConvolution::IsUserItem(const QTreeWidgetItem* item) const
{
    return item && item->parent() && item->parent()->data(0, kRoleCategory).toInt() == CategoryUser;
}

void CDialogFilterConvolution::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    {
        // setItem emits cellChanged. Unblocked, OnCellChanged would read the new cells back and
        // replace a kernel given through SetKernel with zeros.
        const QSignalBlocker blocker(m_grid);
        for (int row = 0; row < kSize; ++row)
            for (int column = 0; column < kSize; ++column)
                m_grid->setItem(row, column, new QTableWidgetItem(QStringLiteral("0")));
    }

    // Stays in force to the end of this method, so filling the tree and setting its current item
    // do not reach OnSelectionChanged. The direct call further down makes up for that.
    const QSignalBlocker treeBlocker(m_tree);
    AddCategory("SD058", "Original", CategoryOriginal);
    QTreeWidgetItem* edge = AddCategory("SD059", "Edge Detection", CategoryEdge);
    AddKernelItem(edge, TranslateText("SD063", "Prewitt Vertical").toQString(), ckPrewittV);
    AddKernelItem(edge, TranslateText("SD064", "Prewitt Horizontal").toQString(), ckPrewittH);
    AddKernelItem(edge, TranslateText("SD065", "Sobel Vertical").toQString(), ckSobelV);
    AddKernelItem(edge, TranslateText("SD066", "Sobel Horizontal").toQString(), ckSobelH);
    AddKernelItem(edge, TranslateText("SD067", "Laplacian 3x3").toQString(), ckLaplacian3x3);
    AddKernelItem(edge, TranslateText("SD068", "Laplacian 5x5").toQString(), ckLaplacian5x5);
    QTreeWidgetItem* sharpening = AddCategory("SD060", "Sharpening", CategorySharpening);
    AddKernelItem(sharpening, TranslateText("SD073", "Sharpen").toQString(), ckSharpen);
    AddKernelItem(sharpening, TranslateText("SD074", "Enhance Detail").toQString(), ckDetailEnhance);
    AddKernelItem(sharpening, TranslateText("SD075", "Enhance Focus").toQString(), ckFocusEnhance);
    QTreeWidgetItem* smoothing = AddCategory("SD061", "Smoothing", CategorySmoothing);
    AddKernelItem(smoothing, TranslateText("SD069", "Gaussian 3x3").toQString(), ckGaussian3x3);
    AddKernelItem(smoothing, TranslateText("SD070", "Gaussian 5x5").toQString(), ckGaussian5x5);
    AddKernelItem(smoothing, TranslateText("SD071", "Mean 3x3").toQString(), ckSmooth3x3);
    AddKernelItem(smoothing, TranslateText("SD072", "Mean 5x5").toQString(), ckSmooth5x5);
    QTreeWidgetItem* user = AddCategory("SD062", "User Defined", CategoryUser);
    if (!m_folderSet)
        m_folder = GetUserKernelFolder();
    for (const QString& name : ListUserKernels(m_folder)) {
        convolution_kernel kernel;
        // A file that cannot be read gets no item and does not stop the others from being listed.
        if (ReadKernelFile(UserKernelPath(m_folder, name), kernel))
            AddKernelItem(user, name, kernel);
    }

    // Has to follow the filling of the tree, since KernelByName searches its items.
    if (!m_kernelGiven) {
        const WinAppRegistry profile(kProfileSection);
        m_kernel = KernelByName(profile.GetString(kRecentKey).toQString(), false);
    }
    m_tree->expandAll();
    // A start kernel that matches no item, such as one edited by hand, selects the user category.
    // OnSelectionChanged then leaves m_kernel alone, and the ShowKernel call is what puts it on
    // screen.
    QTreeWidgetItem* selected = FindItemByKernel(m_kernel);
    m_tree->setCurrentItem(selected ? selected : user);
    OnSelectionChanged();
    ShowKernel();

    // Without a document m_picture stays null, and OnPreviewTimer returns early while the rest of
    // the dialog works as usual.
    if (ThermoDoc* document = GetThermoDocInstance()) {
        NorvalyLoadContext context;
        context.flags = NorvalyLoadContext::FlagForDisplay;
        m_picture = ThermoPicture::CreateFromPreloadImage(context, document->GetPreloadImage(true));
        if (m_picture) {
            ScaleDefaults defaults;
            defaults.LoadCurrent();
            defaults.ApplyTo(m_picture->GetPalScale());
            // Comes after ApplyTo so that this range type stands whatever the defaults brought.
            m_picture->GetPalScale().SetRangeType(1);
        }
        SchedulePreview();
    }
}

// Compares kernel items only, not category titles, and returns the first match in tree order. The
// user category is added last, so with userOnly false a preset wins over a user kernel of the same
// name.
QTreeWidgetItem* CDialogFilterConvolution::FindItemByText(const QString& text, bool userOnly) const
{
    for (int c = 0; c < m_tree->topLevelItemCount(); ++c) {
        QTreeWidgetItem* category = m_tree->topLevelItem(c);
        if (userOnly && category->data(0, kRoleCategory).toInt() != CategoryUser)
            continue;
        for (int i = 0; i < category->childCount(); ++i)
            if (category->child(i)->text(0).compare(text, Qt::CaseInsensitive) == 0)
                return category->child(i);
    }
    return nullptr;
}

// Of two entries with equal kernels the one higher in the tree is found, and on OK it gives the
// filter its name.
QTreeWidgetItem* CDialogFilterConvolution::FindItemByKernel(const convolution_kernel& kernel) const
{
    for (int c = 0; c < m_tree->topLevelItemCount(); ++c) {
        QTreeWidgetItem* category = m_tree->topLevelItem(c);
        for (int i = 0; i < category->childCount(); ++i) {
            const auto entry = m_table.find(category->child(i)->data(0, kRoleEntry).toInt());
            if (entry != m_table.end() && entry->second == kernel)
                return category->child(i);
        }
    }
    return nullptr;
}

// A name that is not in the tree gives ckPrewittV, so the caller gets a usable kernel without a
// check.
convolution_kernel CDialogFilterConvolution::KernelByName(const QString& name, bool userOnly) const
{
    if (QTreeWidgetItem* item = FindItemByText(name, userOnly)) {
        const auto entry = m_table.find(item->data(0, kRoleEntry).toInt());
        if (entry != m_table.end())
            return entry->second;
    }
    return ckPrewittV;
}

// Zeroes the ring in both modes, so going from 3 x 3 to 5 x 5 starts with zeros to type over.
// Signals are blocked here, so the zeros reach m_kernel at the next ReadGridBack.
void CDialogFilterConvolution::SetOuterRing(bool editable)
{
    const QSignalBlocker blocker(m_grid);
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            if (!IsOuterCell(row, column))
                continue;
            QTableWidgetItem* cell = m_grid->item(row, column);
            if (!cell)
                continue;
            cell->setText(QStringLiteral("0"));
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (editable)
                flags |= Qt::ItemIsEditable;
            cell->setFlags(flags);
            cell->setBackground(editable ? QBrush() : QBrush(QColor(224, 224, 224)));
        }
    }
}

// The ring is set up first because SetOuterRing zeroes it, and outer weights written before that
// call would be lost.
void CDialogFilterConvolution::ShowKernel()
{
    const bool small = IsOuterRingZero(m_kernel);
    SetOuterRing(!small);
    (small ? m_size3 : m_size5)->setChecked(true);
    {
        const QSignalBlocker blocker(m_grid);
        for (int row = 0; row < kSize; ++row)
            for (int column = 0; column < kSize; ++column)
                if (QTableWidgetItem* cell = m_grid->item(row, column))
                    cell->setText(QString::number(m_kernel.weights[row][column]));
    }
    // Runs with signals on, because OnDivisorChanged has to check the divisor and schedule the
    // preview. A kernel with divisor 0 thus ends up with 1.
    SetDivisorText(m_kernel.divisor);
}

// The divisor reaches m_kernel by way of the field: 16 becomes "16.00", and OnDivisorChanged reads
// that text back. The kernel therefore keeps what two decimals can show.
void CDialogFilterConvolution::SetDivisorText(double divisor)
{
    // Always with a decimal point, as the field is read back.
    const QString text = QString::number(divisor, 'f', 2);
    // setText with an unchanged text emits no textChanged. Without the direct call m_kernel would
    // keep an unchecked divisor and no preview would be scheduled.
    if (m_divisor->text() == text)
        OnDivisorChanged(text);
    else
        m_divisor->setText(text);
}

// Whatever the grid and the divisor field show replaces m_kernel. A cell without an item leaves
// its old weight in place.
void CDialogFilterConvolution::ReadGridBack()
{
    for (int row = 0; row < kSize; ++row)
        for (int column = 0; column < kSize; ++column)
            if (const QTableWidgetItem* cell = m_grid->item(row, column))
                m_kernel.weights[row][column] = LeadingInt(cell->text());
    m_kernel.divisor = CheckedDivisor(LeadingDouble(m_divisor->text()));
}

// A sum of zero or less is not used as a divisor. Nine weights of 1 give 9.00, while rows of -1,
// 0, 1 add up to 0 and give 1.00.
void CDialogFilterConvolution::SetAutoDivisor()
{
    const double sum = m_kernel.WeightSum();
    SetDivisorText(sum <= 0.0 ? 1.0 : sum);
}

void CDialogFilterConvolution::OnDivisorChanged(const QString& text)
{
    m_kernel.divisor = CheckedDivisor(LeadingDouble(text));
    SchedulePreview();
}

void CDialogFilterConvolution::OnCellChanged(int row, int column)
{
    QTableWidgetItem* cell = m_grid->item(row, column);
    if (!cell)
        return;
    {
        // Writing the parsed number back keeps the cell showing the weight that is really used.
        // Without the blocker setText could emit cellChanged and enter this method again.
        const QSignalBlocker blocker(m_grid);
        cell->setText(QString::number(LeadingInt(cell->text())));
    }
    // Comes before the automatic divisor, which sums the weights in m_kernel, and before the
    // search, which needs the finished kernel.
    ReadGridBack();
    if (m_auto->isChecked())
        SetAutoDivisor();
    // Typing in a known kernel selects its item. A change of selection runs OnSelectionChanged,
    // which reloads the kernel from the table; with no match the tree stays where it was.
    if (QTreeWidgetItem* item = FindItemByKernel(m_kernel))
        m_tree->setCurrentItem(item);
    SchedulePreview();
}

void CDialogFilterConvolution::OnSelectionChanged()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    if (!IsCategory(item)) {
        const auto entry = m_table.find(item->data(0, kRoleEntry).toInt());
        if (entry != m_table.end()) {
            m_kernel = entry->second;
            m_kernelGiven = true;
            ShowKernel();
        }
        SchedulePreview();
        m_delete->setEnabled(IsUserItem(item));
        return;
    }
    m_delete->setEnabled(false);
    // Original has no child items and itself stands for the identity kernel. The other categories
    // just switch Delete off and leave the kernel being edited untouched.
    if (item->data(0, kRoleCategory).toInt() == CategoryOriginal) {
        m_kernel = convolution_kernel::Identity();
        ShowKernel();
        SchedulePreview();
    }
}

void CDialogFilterConvolution::SchedulePreview()
{
    // start() restarts a running timer, so changes at 0, 100 and 150 ms give one preview at about
    // 350 ms.
    m_previewTimer.start();
}

void CDialogFilterConvolution::OnPreviewTimer()
{
    // Drops a pending run when this method is called directly, so the same state is not rendered
    // twice.
    m_previewTimer.stop();
    ThermoDoc* document = GetThermoDocInstance();
    if (!m_picture || !document)
        return;
    const QRect pictureRect(0, 0, m_picture->GetWidth(), m_picture->GetHeight());
    QRect rect = m_preview->contentsRect();
    // Takes a centred cut-out no larger than the picture. A 320 x 240 picture and a contents area
    // of 198 x 148 give a rectangle of that size at (61, 46); a picture smaller than the label is
    // taken whole.
    rect.setSize(rect.size().boundedTo(pictureRect.size()));
    rect.moveCenter(pictureRect.center());

    // A temporary list takes the document's filters and then the edited kernel, so the document's
    // own list gains no entry from a preview.
    AnaFilterList list(&m_workspace);
    list.SetFilters(document->GetFilters().GetFilters(), false);
    CRefcountPtr<AnaFilterConvolution> filter(new AnaFilterConvolution(AnaFilterConvolution::GetClassInfo()));
    filter->SetKernel(m_kernel, m_name);
    list.Add(filter.Get());
    m_picture->ApplyFiltersStandalone(&list);
    m_preview->setPixmap(QPixmap::fromImage(m_picture->RenderToBitmap(rect)));
}

void CDialogFilterConvolution::OnOK()
{
    // Takes the controls as they stand, so the search for a name below compares the final kernel.
    ReadGridBack();
    QTreeWidgetItem* selected = m_tree->currentItem();
    // A category is not a kernel, so with one selected the remembered name stays as it was.
    if (selected && !IsCategory(selected)) {
        WinAppRegistry profile(kProfileSection);
        profile.SetString(kRecentKey, CString(selected->text(0)));
    }
    if (QTreeWidgetItem* item = FindItemByKernel(m_kernel))
        m_name = CString(item->text(0));
    KeyedDialog::OnOK();
}

// The file is written first, so a failed write leaves tree and table unchanged. Items are searched
// by the name from MakeKernelFileName, because that is the text they show.
bool CDialogFilterConvolution::SaveUserKernel(const QString& name)
{
    const QString fileName = MakeKernelFileName(name);
    CString error;
    if (!WriteKernelFile(UserKernelPath(m_folder, name), m_kernel, error)) {
        PEMessageBox(error, PE_MB_OK | PE_MB_ICONERROR);
        return false;
    }
    if (QTreeWidgetItem* existing = FindItemByText(fileName, true)) {
        // Overwriting keeps the item and its id; only the kernel behind the id changes.
        m_table[existing->data(0, kRoleEntry).toInt()] = m_kernel;
        return true;
    }
    QTreeWidgetItem* user = nullptr;
    for (int c = 0; c < m_tree->topLevelItemCount(); ++c)
        if (m_tree->topLevelItem(c)->data(0, kRoleCategory).toInt() == CategoryUser)
            user = m_tree->topLevelItem(c);
    // The file is already written at this point, so a tree without a user category still counts as
    // success.
    if (!user)
        return true;
    // Signals are live here, so making the new item current runs OnSelectionChanged, which also
    // enables Delete.
    m_tree->setCurrentItem(AddKernelItem(user, fileName, m_kernel));
    return true;
}

void CDialogFilterConvolution::OnSave()
{
    ReadGridBack();
    QTreeWidgetItem* selected = m_tree->currentItem();
    // Offers the name of a selected user kernel, so that accepting it overwrites that kernel. For
    // a preset or a category the field starts empty.
    const CString text = IsUserItem(selected) ? CString(selected->text(0)) : CString();
    CDialogEnter enter(this, TranslateText("SD076", "Enter Filter Name"), text, false, false);
    // A name of nothing but blanks is treated like Cancel.
    if (enter.exec() != QDialog::Accepted || enter.GetText().toQString().trimmed().isEmpty())
        return;
    SaveUserKernel(enter.GetText().toQString());
}

void CDialogFilterConvolution::OnDelete()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!IsUserItem(selected))
        return;
    const QString path = UserKernelPath(m_folder, selected->text(0));
    // If the file cannot be removed, the item and its table entry stay, so the tree keeps matching
    // the folder.
    if (path.isEmpty() || !QFile::remove(path))
        return;
    // The id must be read before the item is deleted. Qt takes a deleted item out of its tree by
    // itself.
    m_table.erase(selected->data(0, kRoleEntry).toInt());
    delete selected;
}

} // namespace tessaro
