/*
 * Turns a lens's field of view and a distance into the size of the scene and of one pixel, and
 * writes that scale into the document's coordinate system on request. The control handlers end in
 * UpdateResults, which reads the controls back through ComputeSelected; OnApply uses the same
 * calculation. Documents arrive through OnAppMessage, or later through showEvent, and reach
 * ShowDocument, which lists the units before the lenses because a lens with a fixed distance is
 * shown in the chosen unit. While lists are filled, m_filling keeps the controls' signals from
 * running the handlers on half-filled lists.
 */
#include "panes/OpticsDialog.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "panes/ToolsPanel.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CThermo.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// The tools panel holds the pane in its optics pane, enabled as the pane's content says.
const bool registered = ToolsPanel::AddToolWindowMaker(ToolsPanel::paneOptics, [](ToolsPanel& panel) {
    auto* pane = new OpticsDialog(&panel); // owned by the panel
    if (!pane->CreatePane(&panel)) {
        delete pane;
        return ToolsPanel::ToolWindow{};
    }
    return ToolsPanel::ToolWindow{
        pane, [pane](ThermoDoc* document) { return pane->UpdateForDocument(document); }, {}};
});

// Shared by every optics pane of the process: the last lens index chosen (-1: the image's own
// lens) and the last distance typed.
int g_lastLens = 0;
// Kept as text, not as a number, so that the field gets back exactly what was typed.
QString g_lastDistance;

// The degree sign as its two UTF-8 bytes, written as escapes so that the encoding of the source
// file does not matter.
constexpr char kDegreeSign[] = "\xC2\xB0";

// Rulers (kinds 12 to 14) calibrate the coordinate system themselves.
bool IsRuler(const AnaObject* object)
{
    return GetAnaObjectFamily(object) == AnaFamilyRuler;
}

CString LensText(const NorvalyLens& lens)
{
    // The translation key is the id padded to six digits: id 42 gives "L000042". The name from the
    // lens table goes along as the text for that key.
    const CString key = FormatString("L%.06d", int(lens.id));
    return TranslateText(key.GetString(), lens.name.GetString());
}

QLabel* Label(const char* key, const char* text, int id, QWidget* parent)
{
    auto* label = new QLabel(TranslateText(key, text).toQString(), parent);
    // Id 0 means that the label gets no object name.
    if (id)
        label->setObjectName(QString::number(id));
    return label;
}

} // namespace

OpticsDialog::OpticsDialog(QWidget* parent)
    : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal), m_table(NorvalyCameraTable::Get())
{
    setObjectName(QStringLiteral("OpticsDialog"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setColumnStretch(1, 1);

    m_system = new QComboBox(this);
    m_system->setObjectName(QString::number(ctrlSystem));
    m_lens = new QComboBox(this);
    m_lens->setObjectName(QString::number(ctrlLens));
    m_distance = new QLineEdit(this);
    m_distance->setObjectName(QString::number(ctrlDistance));
    m_units = new QComboBox(this);
    m_units->setObjectName(QString::number(ctrlUnits));
    auto readOnly = [this](int id) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        edit->setReadOnly(true);
        return edit;
    };
    m_fieldOfView = readOnly(ctrlFieldOfView);
    m_imageSize = readOnly(ctrlImageSize);
    m_pixelSize = readOnly(ctrlPixelSize);
    m_apply = new QPushButton(TranslateText("D0004", "Apply").toQString(), this);
    m_apply->setObjectName(QString::number(ctrlApply));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("747"));
    line->setFrameShape(QFrame::HLine);

    grid->addWidget(Label("D0340", "System:", 0, this), 0, 0);
    grid->addWidget(m_system, 0, 1, 1, 3);
    grid->addWidget(Label("D0341", "Lens:", 323, this), 1, 0);
    grid->addWidget(m_lens, 1, 1, 1, 3);
    grid->addWidget(Label("D0343", "Distance:", 322, this), 2, 0);
    grid->addWidget(m_distance, 2, 1);
    grid->addWidget(Label("D0344", "Units:", 324, this), 2, 2);
    grid->addWidget(m_units, 2, 3);
    grid->addWidget(line, 3, 0, 1, 4);
    grid->addWidget(Label("D0269", "Field of view:", 0, this), 4, 0);
    grid->addWidget(m_fieldOfView, 4, 1, 1, 3);
    grid->addWidget(Label("D0270", "Image size:", 0, this), 5, 0);
    grid->addWidget(m_imageSize, 5, 1, 1, 3);
    grid->addWidget(Label("D0271", "Pixel size:", 0, this), 6, 0);
    grid->addWidget(m_pixelSize, 6, 1, 1, 3);
    grid->addWidget(m_apply, 7, 3);

    // The four handlers below ignore signals while m_filling is set; code that changes a control
    // under that flag has to call the update methods itself.
    connect(m_system, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            OnSystemChanged();
    });
    connect(m_lens, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        // The distance comes first, since UpdateResults reads the field. UpdateDistance changes
        // the field with m_filling set, so the text signal does not refresh the results and the
        // explicit call is needed.
        UpdateDistance();
        UpdateResults();
    });
    connect(m_distance, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            UpdateResults();
    });
    connect(m_units, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            OnUnitChanged();
    });
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    // Comes last, because handling a message writes to the controls created above.
    SetEnabled(1);
}

OpticsDialog::~OpticsDialog()
{
    SetEnabled(0);
}

void OpticsDialog::ResetSharedState()
{
    g_lastLens = 0;
    g_lastDistance.clear();
}

void OpticsDialog::ComputeScene(double horizontalFov, double verticalFov, double distance, double& width,
                                double& height)
{
    // Half the angle spans half the scene, so the full extent is 2 * distance * tan(angle / 2).
    // With 90 degrees at distance 2, tan(45 degrees) = 1 gives a width of 4. The result is in
    // whatever unit the distance has; a distance of 0 gives 0 and a negative one gives negative
    // sizes.
    constexpr double kRadiansPerDegree = 0.01745329252;
    width = std::tan(horizontalFov * 0.5 * kRadiansPerDegree) * (distance + distance);
    height = std::tan(verticalFov * 0.5 * kRadiansPerDegree) * (distance + distance);
}

bool OpticsDialog::CreatePane(QWidget* parent)
{
    if (parent)
        setParent(parent);
    m_filling = true;
    m_system->clear();
    // The System list is sorted by name; the camera id is the item data.
    std::vector<const NorvalyCamera*> cameras;
    for (const NorvalyCamera& camera : m_table->GetCameras())
        cameras.push_back(&camera);
    // Names are compared without regard to case; the stable sort leaves cameras with equal names
    // in table order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const NorvalyCamera* a, const NorvalyCamera* b) {
        return a->name.toQString().compare(b->name.toQString(), Qt::CaseInsensitive) < 0;
    });
    const NorvalyCamera* initial = nullptr;
    // The first camera in sorted order that has table lenses is preselected, so that the pane can
    // calculate without an image. If there is none, the first row is selected and m_initialCamera
    // stays false, which leaves UpdateForDocument to decide by the image.
    for (const NorvalyCamera* camera : cameras)
        if (!initial && !camera->lenses.empty())
            initial = camera;
    for (const NorvalyCamera* camera : cameras)
        m_system->addItem(camera->name.toQString(), camera->id);
    if (initial) {
        m_system->setCurrentIndex(m_system->findData(initial->id));
        m_initialCamera = true;
    } else if (m_system->count() > 0) {
        m_system->setCurrentIndex(0);
    }
    m_filling = false;
    // Runs after m_filling is cleared, because both methods set and clear the flag themselves. The
    // units go first: FillLenses calls UpdateDistance, which reads m_unit.
    FillUnits(m_defaultSystem);
    FillLenses();
    return true;
}

void OpticsDialog::FillUnits(const CCoordinateSystem& system)
{
    // The list is rebuilt only for another system object, recognised by its address; the user's
    // choice of unit therefore survives repeated calls with the same one.
    if (m_unitsFrom == &system && m_units->count() > 0)
        return;
    m_unitsFrom = &system;
    m_filling = true;
    m_units->clear();
    for (int i = 0; i < CCoordinateSystem::GetUnitCount(); ++i) {
        const CCoordinateUnit& unit = system.GetUnit(i);
        if (unit.IsPixel())
            continue; // only world units can be typed as a distance
        // The item data is the index in the system's unit list, not the row, since skipped pixel
        // units make the two differ: if unit 0 is a pixel, row 0 carries index 1.
        m_units->addItem(unit.GetName(true).toQString(), i);
        if (i == system.GetSelectedUnit())
            m_units->setCurrentIndex(m_units->count() - 1);
    }
    // A selected pixel unit matches no row; the first world unit is then the choice.
    if (m_units->currentIndex() < 0 && m_units->count() > 0)
        m_units->setCurrentIndex(0);
    m_filling = false;
    // The change handler was silenced during filling, so m_unit is taken over here.
    if (m_units->currentIndex() >= 0)
        m_unit = m_units->currentData().toInt();
}

const NorvalyCamera* OpticsDialog::SelectedCamera() const
{
    if (m_system->currentIndex() < 0)
        return nullptr;
    return m_table->Find(m_system->currentData().toInt());
}

const NorvalyCamera* OpticsDialog::ImageCamera() const
{
    const CThermo* image = m_document ? m_document->GetThermo(false) : nullptr;
    return image ? m_table->FindForImage(*image) : nullptr;
}

bool OpticsDialog::IsImageCameraSelected() const
{
    // Comparing addresses is enough because both cameras are looked up in the same m_table.
    // Without a document, an image or a known camera, ImageCamera is null and the answer is false.
    const NorvalyCamera* selected = SelectedCamera();
    return selected && selected == ImageCamera();
}

bool OpticsDialog::ReadImageLens(NorvalyLens& lens) const
{
    const CThermo* image = m_document ? m_document->GetThermo(false) : nullptr;
    const NorvalyCamera* camera = image ? m_table->FindForImage(*image) : nullptr;
    return camera && NorvalyCameraTable::ReadImageLens(*image, *camera, lens);
}

void OpticsDialog::FillLenses()
{
    const NorvalyCamera* camera = SelectedCamera();
    if (!camera)
        return;
    CDecimalByLocale decimal(false);
    m_filling = true;
    m_lens->clear();
    const std::vector<NorvalyLens>& lenses = camera->lenses;
    // Table lenses are added in table order, so row and item data agree and g_lastLens can serve
    // as the row. With 3 lenses, a remembered 5 becomes 2. A camera without table lenses leaves
    // the list empty at this point.
    if (!lenses.empty()) {
        // Compared without sign: -1 (the image's own lens last time) becomes the table's last lens.
        if (unsigned(g_lastLens) > unsigned(lenses.size() - 1))
            g_lastLens = int(lenses.size() - 1);
        for (std::size_t i = 0; i < lenses.size(); ++i)
            m_lens->addItem(LensText(lenses[i]).toQString(), int(i));
        m_lens->setCurrentIndex(g_lastLens);
    }
    // The lens read from the image takes precedence over the remembered one. A table lens with the
    // same optics is selected instead of adding a duplicate; otherwise the image's lens is
    // appended with item data -1, but only under the image's own camera, because it does not
    // belong to another one.
    if (m_document && ReadImageLens(m_imageLens)) {
        const auto same = std::find_if(lenses.begin(), lenses.end(), [this](const NorvalyLens& lens) {
            return lens.SameOptics(m_imageLens);
        });
        if (same != lenses.end()) {
            m_lens->setCurrentIndex(int(same - lenses.begin()));
        } else if (camera == ImageCamera()) {
            m_lens->addItem(LensText(m_imageLens).toQString(), -1);
            m_lens->setCurrentIndex(m_lens->count() - 1);
        }
    }
    // Puts the typed distance back first; UpdateDistance then replaces it if the selected lens has
    // a fixed distance.
    m_distance->setText(g_lastDistance);
    m_filling = false;
    UpdateDistance();
    UpdateResults();
    m_apply->setEnabled(IsImageCameraSelected());
}

bool OpticsDialog::SelectedLens(NorvalyLens& lens) const
{
    const NorvalyCamera* camera = SelectedCamera();
    if (!camera || m_lens->currentIndex() < 0)
        return false;
    // Item data -1 stands for m_imageLens, as read by FillLenses; other values index the selected
    // camera's lens table and are checked against its size.
    const int index = m_lens->currentData().toInt();
    if (index == -1) {
        lens = m_imageLens;
        return true;
    }
    if (index < 0 || std::size_t(index) >= camera->lenses.size())
        return false;
    lens = camera->lenses[std::size_t(index)];
    return true;
}

void OpticsDialog::UpdateDistance()
{
    NorvalyLens lens;
    const CCoordinateUnit& unit = m_defaultSystem.GetUnit(m_unit);
    // The previous flag is restored rather than cleared, so that a caller that is itself filling
    // stays protected.
    const bool wasFilling = m_filling;
    m_filling = true;
    // A fixed distance is held in metres and shown in the selected unit: 0.5 with a unit of 0.01
    // metres reads 50. A typed distance is not converted when the unit changes; the same number
    // then counts in the new unit.
    if (SelectedLens(lens) && m_units->currentIndex() >= 0 && lens.IsFixedDistance() && !unit.IsPixel()) {
        CDecimalByLocale decimal(false);
        m_distance->setEnabled(false);
        m_distance->setText(FormatString("%g", lens.distance1 / unit.metres).toQString());
    } else {
        // Must be tested before the field is enabled: the disabled state is the sign that the text
        // came from a lens and that the typed distance has to be put back.
        if (!m_distance->isEnabled())
            m_distance->setText(g_lastDistance);
        m_distance->setEnabled(true);
    }
    m_filling = wasFilling;
}

bool OpticsDialog::ComputeSelected(double& width, double& height, NorvalyLens* selected)
{
    width = height = 0.0;
    NorvalyLens lens;
    if (!SelectedLens(lens))
        return false;
    double distance = 0.0;
    // Text that is not a number ends the calculation here, before the shared lens and distance are
    // touched.
    if (!StringToDouble(CString(m_distance->text()), distance))
        return false;
    ComputeScene(lens.horizontalFov, lens.verticalFov, distance, width, height);
    // A disabled field holds the lens's own distance, which must not replace the one the user
    // typed.
    if (m_distance->isEnabled())
        g_lastDistance = m_distance->text();
    // Remembers the item data, so the image's own lens is stored as -1; FillLenses deals with that
    // value.
    g_lastLens = m_lens->currentData().toInt();
    if (selected)
        *selected = lens;
    return true;
}

void OpticsDialog::UpdateResults()
{
    CDecimalByLocale decimal(false);
    double width = 0.0;
    double height = 0.0;
    NorvalyLens lens;
    if (!ComputeSelected(width, height, &lens)) {
        m_fieldOfView->clear();
        m_imageSize->clear();
        m_pixelSize->clear();
        return;
    }
    m_fieldOfView->setText(
        FormatString("%.1lf%s x %.1lf%s", lens.horizontalFov, kDegreeSign, lens.verticalFov, kDegreeSign)
            .toQString());
    // A distance of zero or less still leaves the field of view meaningful, so only the two sizes
    // are cleared.
    if (width <= 0.0 && height <= 0.0) {
        m_imageSize->clear();
        m_pixelSize->clear();
        return;
    }
    const QString unitText = m_units->currentText();
    m_imageSize->setText(
        FormatString("%.1f x %.1f %s", width, height, CString(unitText).GetString()).toQString());
    int pixelsX = 0;
    int pixelsY = 0;
    const CThermo* image = m_document ? m_document->GetThermo(false) : nullptr;
    // The actual image size counts when the image's camera is selected, as it may differ from the
    // camera's table entry; for another camera the table's size is used.
    if (image && IsImageCameraSelected()) {
        pixelsX = image->GetWidth();
        pixelsY = image->GetHeight();
    } else if (const NorvalyCamera* camera = SelectedCamera()) {
        pixelsX = camera->width;
        pixelsY = camera->height;
    }
    if (pixelsX <= 0 || pixelsY <= 0) {
        m_pixelSize->clear();
        return;
    }
    // The coarser of the two directions is shown: a scene of 4 x 2 on 320 x 240 pixels gives
    // 0.0125 across and 0.0083 down, so 0.0125 appears.
    m_pixelSize->setText(
        FormatString("%.4f %s", std::max(height / pixelsY, width / pixelsX), CString(unitText).GetString())
            .toQString());
}

void OpticsDialog::OnSystemChanged()
{
    FillLenses();
}

void OpticsDialog::OnUnitChanged()
{
    if (m_units->currentIndex() >= 0)
        m_unit = m_units->currentData().toInt();
    // Converts a fixed distance to the new unit before the results are calculated from the field.
    UpdateDistance();
    UpdateResults();
}

void OpticsDialog::OnApply()
{
    // Silently does nothing for another camera, since its lens says nothing about the scale of
    // this image.
    if (!m_document || !IsImageCameraSelected())
        return;
    double width = 0.0;
    double height = 0.0;
    // Stricter than the display: both sizes must be positive, because they become the scale of the
    // coordinate system.
    if (!ComputeSelected(width, height) || width <= 0.0 || height <= 0.0) {
        PEMessageBox(TranslateText("SD037", "Invalid optics settings. Please check the supplied values."),
                     PE_MB_ICONWARNING);
        return;
    }
    const CThermo* image = m_document->GetThermo(false);
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    AnalysisObjects& objects = m_document->GetAnalysisObjects();
    std::vector<AnaObject*> rulers;
    objects.Query(rulers, [](const AnaObject* object) { return IsRuler(object); });
    if (!rulers.empty()) {
        const CString question =
            TranslateText("SD038", "Present rulers have to be deleted in order to define image coordinates "
                                   "by the optics settings. Continue?");
        if (PEMessageBox(question, PE_MB_YESNO | PE_MB_ICONQUESTION) != PE_IDYES)
            return;
        if (!m_document)
            return; // closed while the question was open
        for (View* view : m_document->GetViews())
            if (auto* thermoView = dynamic_cast<ThermoView*>(view))
                thermoView->RefreshObjects(rulers, false);
        m_document->GetAnalysisObjects().RemoveIf([](const AnaObject* object) { return IsRuler(object); });
    }
    // The image is fetched and checked again, since the document could change while the question
    // was open.
    const CThermo* current = m_document->GetThermo(false);
    if (!current || current->GetWidth() <= 0 || current->GetHeight() <= 0)
        return;
    // The scale is set separately for each direction: a width of 4 units on 640 pixels gives
    // 0.00625 units per pixel. The document is marked modified only when the coordinate system
    // reports success.
    if (m_document->GetCoordinateSystem().SetCoordinateSystem(width / current->GetWidth(),
                                                              height / current->GetHeight(), m_unit))
        m_document->SetModifiedFlag(true);
}

void OpticsDialog::ShowDocument(ThermoDoc* document)
{
    // Without a document only Apply is switched off; the lists and results stay, so the pane still
    // works as a calculator.
    if (!document) {
        m_apply->setEnabled(false);
        return;
    }
    FillUnits(document->GetCoordinateSystem());
    const CThermo* image = document->GetThermo(false);
    const NorvalyCamera* camera = image ? m_table->FindForImage(*image) : nullptr;
    const int cameraId = camera ? camera->id : -1;
    // New pictures of the same document arrive here repeatedly. As long as the camera and the
    // image's lens stay the same, the lists are left alone, so that the user's choice of system
    // and lens is not reset by each picture.
    if (document == m_lastDocument && cameraId == m_lastCamera) {
        NorvalyLens lens;
        if (!ReadImageLens(lens) || lens.SameOptics(m_imageLens))
            return;
    }
    m_lastDocument = document;
    m_lastCamera = cameraId;
    // An image without a known camera leaves the selected system as it is. The selection is made
    // silently because FillLenses below does the work of the change handler.
    if (camera) {
        const int index = m_system->findData(camera->id);
        if (index >= 0 && index != m_system->currentIndex()) {
            m_filling = true;
            m_system->setCurrentIndex(index);
            m_filling = false;
        }
    }
    FillLenses();
}

bool OpticsDialog::UpdateForDocument(ThermoDoc* document)
{
    // With a preselected camera the pane is usable for any document, even none. Otherwise the
    // image's camera has to be known and offer a lens, from the table or from the image itself.
    if (m_initialCamera)
        return true;
    const CThermo* image = document ? document->GetThermo(false) : nullptr;
    const NorvalyCamera* camera = image ? m_table->FindForImage(*image) : nullptr;
    if (!camera)
        return false;
    if (!camera->lenses.empty())
        return true;
    NorvalyLens lens;
    return NorvalyCameraTable::ReadImageLens(*image, *camera, lens);
}

void OpticsDialog::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
        m_document = dynamic_cast<ThermoDoc*>(message.sender);
        break;
    case AppMsg::ContentReset:
        m_document = nullptr;
        break;
    default:
        return;
    }
    // A hidden pane only remembers the document for showEvent. A null document is handled at once
    // even when hidden, which also drops a document still waiting.
    if (m_document && !isVisible()) {
        m_pendingDocument = m_document;
        m_pending = true;
        return;
    }
    m_pending = false;
    ShowDocument(m_document);
}

void OpticsDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pending) {
        m_pending = false;
        // The waiting document is held by a QPointer, so one destroyed in the meantime arrives as
        // null and just disables Apply.
        m_document = m_pendingDocument;
        ShowDocument(m_document);
    }
}

} // namespace tessaro
