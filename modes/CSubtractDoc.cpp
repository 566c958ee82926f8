/*
 * Subtracts one thermal image from another and keeps both inputs and the difference in m_pictures:
 * slots 0 and 1 are the inputs, slot 2 the result. LoadImage checks and stores an input,
 * ComputeDifference rebuilds slot 2 from the whole images or from paired tracker regions, and
 * SaveResult writes it to a file. The layout follows from the maximum client size and the dots per
 * inch; its rectangles place the images and trackers in the view and let ComputeDifference map
 * regions back to image pixels. m_resultPath and m_resultSaved carry the saving state between the
 * commands.
 */
#include "modes/CSubtractDoc.h"

#include "app/CommandIds.h"
#include "app/FileFilterString.h"
#include "app/SharedHelpers.h"
#include "app/WorkspaceWindow.h"
#include "modes/ModeFileDialogs.h"
#include "modes/ModeImageFiles.h"
#include "modes/PicturesPalScaleFrontEnd.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandMap.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/ImageStandardZoom.h"
#include "platform/norvaly/NoValue.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessaro {

namespace {

// The margin between and around the image areas: 16 x 12 dialog units of the dialog font
// (6 x 13 pixels per 4 x 8 units at 96 dots per inch).
QSize MarginForDpi(int dpi)
{
    // The font's base units are scaled first, then the margin: at 192 dots per inch they are 12 x
    // 26, which gives 16 * 12 / 4 = 48 by 12 * 26 / 8 = 39 pixels.
    return QSize(MulDiv(16, MulDiv(6, dpi, 96), 4), MulDiv(12, MulDiv(13, dpi, 96), 8));
}

QSize DefaultMaximumClientSize()
{
    // Without an application or main window the primary screen's free area serves, and without a
    // screen a fixed size, so the layout has numbers to work with in each case.
    if (WinApp* app = WinApp::Current())
        if (QWidget* main = app->GetMainWnd())
            return WorkspaceWindow::GetMaximumClientSize(*main);
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

// A name before its last "." (a name without one stays whole).
CString Stem(const CString& name)
{
    const QString text = QFileInfo(name.toQString()).fileName();
    const int dot = text.lastIndexOf('.');
    return CString(dot < 0 ? text : text.left(dot));
}

// The picture's temperature values, allocated on first use. The result can be null, which
// ComputeDifference tests before it reads.
const PixelValue* ValuesOf(const ThermoPicture& picture)
{
    CThermo* thermo = picture.GetThermo();
    if (!thermo->HasResultArray())
        thermo->AllocTemps(false, true);
    return std::as_const(*thermo).GetResultArray();
}

} // namespace

CSubtractDoc::CSubtractDoc()
    : m_sourceFrontEnd(new SubtractPalScaleFrontEnd(this)),
      m_resultFrontEnd(new SubtractResultPalScaleFrontEnd())
{
    // Sets margin and image area before any view asks for rectangles.
    UpdateLayout();
}

CSubtractDoc::~CSubtractDoc()
{
    // The result front end lets go of its picture before the pictures are released. The source
    // front end was built with a pointer to this document and is detached from it last.
    m_trackers = {};
    m_resultFrontEnd->SetPicture(nullptr);
    ReleasePictures();
    m_sourceFrontEnd->DetachDocument();
}

ThermoPicturePtr CSubtractDoc::GetPicture(int index) const
{
    if (index < 0 || index > 2)
        return nullptr;
    return m_pictures[std::size_t(index)];
}

// The picture that sets the common size. LoadImage admits a second input only with equal width and
// height, so either one will do when both are present.
ThermoPicturePtr CSubtractDoc::GetReferencePicture() const
{
    return m_pictures[0] ? m_pictures[0] : m_pictures[1];
}

// Any index other than 1 means the first tracker. The result is null until both inputs have been
// loaded.
SubtractRegionTracker* CSubtractDoc::GetTracker(int index) const
{
    return m_trackers[index == 1 ? 1 : 0].get();
}

void CSubtractDoc::SetMaximumClientSize(const QSize& size)
{
    // An invalid size, such as a default QSize, brings back the default maximum in UpdateLayout.
    m_maximumClientSize = size;
    UpdateLayout();
}

void CSubtractDoc::UpdateLayout()
{
    m_margin = MarginForDpi(m_dpi);
    const QSize maximum = m_maximumClientSize.isValid() ? m_maximumClientSize : DefaultMaximumClientSize();
    // The images sit in a grid of two columns and two rows with a margin before, between and after
    // them. A width of 1024 with margins of 24 leaves (1024 - 72) / 2 = 476 per image; a tiny
    // window gives 0, not a negative size.
    m_imageArea = QSize(std::max(0, (maximum.width() - 3 * m_margin.width()) / 2),
                        std::max(0, (maximum.height() - 3 * m_margin.height()) / 2));
}

QSize CSubtractDoc::GetDisplaySize() const
{
    const ThermoPicturePtr reference = GetReferencePicture();
    // With no input yet, a 320 x 240 placeholder scaled to the dots per inch stands in.
    if (!reference)
        return QSize(MulDiv(320, m_dpi, 96), MulDiv(240, m_dpi, 96));
    const int width = reference->GetWidth();
    const int height = reference->GetHeight();
    // The standard zoom may enlarge but not shrink here; shrinking happens only below, when the
    // zoomed image exceeds its area, and keeps the aspect ratio.
    const double zoom = std::max(1.0, GetImageStandardZoom(QSize(width, height), m_dpi / 96.0));
    const int w = int(std::lround(width * zoom));
    const int h = int(std::lround(height * zoom));
    if (w > m_imageArea.width() || h > m_imageArea.height())
        return ThermoPicture::KeepRectAspectRatio(QRect(QPoint(0, 0), m_imageArea), width, height).size();
    return QSize(w, h);
}

void CSubtractDoc::GetImageRects(SubtractRect& first, SubtractRect& second, SubtractRect& difference) const
{
    const QSize size = GetDisplaySize();
    const int mx = m_margin.width();
    const int my = m_margin.height();
    // The second image lies right of the first, the difference below it. With a margin of 24 and a
    // width of 320 the first spans 24 to 344 and the second starts at 344 + 24 = 368.
    first = {mx, my, mx + size.width(), my + size.height()};
    second = first.Moved(size.width() + mx, 0);
    difference = first.Moved(0, size.height() + my);
}

void CSubtractDoc::SetDpi(int dpi)
{
    if (dpi == m_dpi || dpi <= 0)
        return;
    // Needs the old m_dpi, so it is taken before the assignment: going from 96 to 144 gives 1.5.
    const double ratio = (dpi / 96.0) / (m_dpi / 96.0);
    m_dpi = dpi;
    // The margins and image area must be renewed first, since GetImageRects builds on them.
    UpdateLayout();
    SubtractRect first;
    SubtractRect second;
    SubtractRect difference;
    GetImageRects(first, second, difference);
    if (m_trackers[0]) {
        m_trackers[0]->SetBounds(first);
        m_trackers[0]->Scale(ratio);
    }
    if (m_trackers[1]) {
        m_trackers[1]->SetBounds(second);
        m_trackers[1]->Scale(ratio);
    }
}

void CSubtractDoc::OpenImage(int index, QWidget* parent)
{
    const CString filter = GetInfraredOpenFilter(0, true);
    const int count = CountFileDialogFilters(filter);
    QStringList paths;
    // The last filter of the list is preselected. When the dialog is cancelled the document stays
    // as it was.
    if (ModeFileDialogs::ChooseOpen(parent, filter, std::max(0, count - 1), false, paths))
        LoadImage(CString(paths.front()), index);
}

bool CSubtractDoc::LoadImage(const CString& path, int index)
{
    if (index != 0 && index != 1)
        return false;
    // The new picture is read and checked before any member changes, so a refused file leaves the
    // present images and difference in place.
    ThermoPicturePtr picture = ThermoPicture::CreateFromFile(NorvalyLoadContext{}, path);
    if (!picture || picture->IsEmpty()) {
        PEMessageBox(TranslateText("S0073", "The image type is not recognized."), PE_MB_ICONERROR);
        return false;
    }
    const ThermoPicturePtr other = m_pictures[std::size_t(1 - index)];
    if (other) {
        // The reference may be the very picture about to be replaced; its size still counts,
        // because the other input shares it.
        const ThermoPicturePtr reference = GetReferencePicture();
        if (picture->GetWidth() != reference->GetWidth() || picture->GetHeight() != reference->GetHeight()) {
            PEMessageBox(TranslateText(
                             "S0083", "The selected image cannot be used. It differs in the format or size."),
                         PE_MB_ICONWARNING);
            return false;
        }
    } else {
        // The other slot is empty, so the new picture may have any size. What this slot held goes,
        // and with it the difference and the trackers.
        m_resultFrontEnd->SetPicture(nullptr);
        ReleasePictures();
        m_trackers = {};
    }
    picture->ApplyFiltersStandalone(nullptr);
    ApplyPalScaleToPicture(*m_sourceFrontEnd, *picture);
    m_pictures[std::size_t(index)] = picture;
    // A new first image clears the result path, so the next OnSave asks for a name.
    if (index == 0)
        SetPathName(CString(), false);
    // Trackers are made once, when the pair becomes complete. Replacing one input later keeps the
    // user's regions, which still fit because the size is the same.
    if (m_pictures[0] && m_pictures[1] && !m_trackers[0])
        CreateTrackers();
    ComputeDifference();
    // ComputeDifference returns early while an input is missing, so the flag is reset here as
    // well.
    m_resultSaved = false;
    NotifyPalScaleHostChanged(*m_sourceFrontEnd);
    UpdateAllViews(nullptr);
    return true;
}

void CSubtractDoc::CreateTrackers()
{
    SubtractRect first;
    SubtractRect second;
    SubtractRect difference;
    GetImageRects(first, second, difference);
    // Takes an eighth off each side: an area from 24 to 344 is 320 wide, loses 40 on either side
    // and gives a region from 64 to 304.
    const auto inset = [](const SubtractRect& rect) {
        const int dx = rect.Width() / 8;
        const int dy = rect.Height() / 8;
        return SubtractRect{rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
    };
    m_trackers[0] = std::make_unique<SubtractRegionTracker>(inset(first), first);
    m_trackers[1] = std::make_unique<SubtractRegionTracker>(inset(second), second);
    // The partners know each other by plain pointers while the document owns both, so the two
    // trackers have to be created and dropped together.
    m_trackers[0]->SetPartner(m_trackers[1].get());
    m_trackers[1]->SetPartner(m_trackers[0].get());
}

void CSubtractDoc::SetRegionMode(int mode)
{
    // Mode 1 subtracts only the tracker regions; any other number means the whole image.
    m_regionMode = mode == 1 ? 1 : 0;
    ComputeDifference();
    UpdateAllViews(nullptr);
}

void CSubtractDoc::OnTrackerChanged()
{
    // In whole-image mode the difference does not depend on the trackers, so moving them costs no
    // recomputation.
    if (m_regionMode == 1) {
        ComputeDifference();
        UpdateAllViews(nullptr);
    }
}

void CSubtractDoc::Clear()
{
    m_resultFrontEnd->SetPicture(nullptr);
    ReleasePictures();
    m_trackers = {};
    NotifyPalScaleHostChanged(*m_sourceFrontEnd);
    UpdateAllViews(nullptr);
}

// Drops both inputs and the difference. Callers take the picture away from the result front end
// first.
void CSubtractDoc::ReleasePictures()
{
    for (ThermoPicturePtr& picture : m_pictures)
        picture = nullptr;
}

std::vector<double>
CSubtractDoc::ComputeValues(const PixelValue* first, const PixelValue* second, int width, int height,
                            const std::vector<std::pair<SubtractRect, SubtractRect>>* regions)
{
    // Pixels that no region covers keep this 0. The size is multiplied in 64 bits, because width
    // times height could overflow an int.
    std::vector<double> result(std::size_t(qint64(width) * height), 0.0);
    const auto difference = [](PixelValue a, PixelValue b) {
        // One missing operand makes the difference missing too; otherwise the marker would enter
        // the subtraction as if it were a temperature.
        return IsNoValue(a) || IsNoValue(b) ? NoValue : double(a) - double(b);
    };
    if (!regions) {
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = difference(first[i], second[i]);
        return result;
    }
    const SubtractRect image{0, 0, width, height};
    for (const auto& [firstRect, secondRect] : *regions) {
        const SubtractRect p = firstRect.Intersected(image);
        const SubtractRect q = secondRect.Intersected(image);
        if (p.IsEmpty())
            continue;
        // Positions are matched by their offset from the top left corners: with p at (10, 20) and
        // q at (50, 20), pixel (12, 21) has (52, 21) subtracted. Where regions overlap, the later
        // pair overwrites the earlier one.
        for (int y = p.top; y < p.bottom; ++y) {
            for (int x = p.left; x < p.right; ++x) {
                const int qx = q.left + x - p.left;
                const int qy = q.top + y - p.top;
                const std::size_t index = std::size_t(y) * width + x;
                // A partner outside the second image has no value to subtract.
                if (q.IsEmpty() || qx < 0 || qy < 0 || qx >= width || qy >= height) {
                    result[index] = NoValue;
                    continue;
                }
                result[index] = difference(first[index], second[std::size_t(qy) * width + qx]);
            }
        }
    }
    return result;
}

void CSubtractDoc::ComputeDifference()
{
    // Dropped first, so that the early returns below leave no outdated difference to be saved.
    m_pictures[2] = nullptr;
    if (!m_pictures[0] || !m_pictures[1]) {
        m_resultFrontEnd->SetPicture(nullptr);
        return;
    }
    CThermo& first = *m_pictures[0]->GetThermo();
    const int width = first.GetWidth();
    const int height = first.GetHeight();
    const PixelValue* firstValues = ValuesOf(*m_pictures[0]);
    const PixelValue* secondValues = ValuesOf(*m_pictures[1]);
    if (!firstValues || !secondValues)
        return;
    std::vector<double> values;
    if (m_regionMode == 0) {
        values = ComputeValues(firstValues, secondValues, width, height, nullptr);
    } else if (m_trackers[0] && m_trackers[1]) {
        SubtractRect firstRect;
        SubtractRect secondRect;
        SubtractRect differenceRect;
        GetImageRects(firstRect, secondRect, differenceRect);
        // View coordinates to image pixels; both axes use the horizontal factor.
        const auto toImage = [width](const SubtractRect& rect, const SubtractRect& area) {
            // An image 640 pixels wide shown 320 wide from x = 24 maps view position 64 to (64 -
            // 24) * 640 / 320 = 80. The lower bound of 1 prevents a division by zero.
            const SubtractRect moved = rect.Moved(-area.left, -area.top);
            const int scale = std::max(1, area.Width());
            return SubtractRect{MulDiv(moved.left, width, scale), MulDiv(moved.top, width, scale),
                                MulDiv(moved.right, width, scale), MulDiv(moved.bottom, width, scale)};
        };
        std::vector<std::pair<SubtractRect, SubtractRect>> regions;
        const std::vector<SubtractRect> firstRegion = m_trackers[0]->GetRegionData();
        const std::vector<SubtractRect> secondRegion = m_trackers[1]->GetRegionData();
        // Rectangles are paired by their position in the two lists; surplus ones on either side
        // are ignored.
        for (std::size_t k = 0; k < firstRegion.size() && k < secondRegion.size(); ++k)
            regions.emplace_back(toImage(firstRegion[k], firstRect), toImage(secondRegion[k], secondRect));
        values = ComputeValues(firstValues, secondValues, width, height, &regions);
    } else {
        // Region mode without trackers has nothing to subtract and shows an even 0.
        values.assign(std::size_t(qint64(width) * height), 0.0);
    }
    // A failure while building the picture ends in an empty result, which also disables the save
    // commands, and does not reach the caller.
    try {
        m_pictures[2] = MakeDifferencePicture(first, values);
    } catch (const std::exception&) {
        m_pictures[2] = nullptr;
    }
    m_resultFrontEnd->SetPicture(m_pictures[2].Get());
    m_resultSaved = false;
}

ThermoPicturePtr CSubtractDoc::MakeDifferencePicture(const CThermo& first, const std::vector<double>& values)
{
    CThermoPtr thermo = MakeValuesThermo(first, first.GetWidth(), first.GetHeight(), values);
    // The difference's preset range lies symmetric around 0, as wide as its largest magnitude.
    double magnitude = 0.0;
    // Values from -3 to 5 give a magnitude of 5 and so a range from -5 to 5, with no difference in
    // the middle of the scale. Missing and infinite values must not widen it.
    for (double value : values)
        if (!IsNoValue(value) && std::isfinite(value))
            magnitude = std::max(magnitude, std::abs(value));
    // Two identical images have magnitude 0; the minimum keeps the range from collapsing to zero
    // width.
    magnitude = std::max(magnitude, PalScaleHost::MinimumAutomaticSpan / 2);
    CThermoCalibration calibration = thermo->GetCalibration();
    calibration.RangeMin = -magnitude;
    calibration.RangeMax = magnitude;
    thermo->SetCalibration(calibration);
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(thermo.Get());
    picture->ApplyFiltersStandalone(nullptr);
    return picture;
}

// Inputs named a.x and b.x give "a_sub_b." followed by the image type's key. With only the first
// input it is that file's own name, and without a first input it is empty.
CString CSubtractDoc::GetResultName() const
{
    if (!m_pictures[0])
        return CString();
    const CString firstName = m_pictures[0]->GetPath();
    if (!m_pictures[1])
        return CString(QFileInfo(firstName.toQString()).fileName());
    return Stem(firstName) + "_sub_" + Stem(m_pictures[1]->GetPath()) + "." +
           CNorvaly::GetTypeKey(CNorvaly::TypeImage);
}

void CSubtractDoc::SaveResult(const CString& path)
{
    if (!m_pictures[2])
        return;
    // A given path is written without asking; an empty one opens the save dialog with
    // GetResultName as the proposal.
    if (!path.IsEmpty()) {
        OnSaveDocument(path);
    } else {
        CString filter;
        int count = 0;
        GetImageSaveFilter(filter, CNorvaly::TypeImage, false, count);
        CString chosen;
        QWidget* parent = GetViews().isEmpty() ? nullptr : GetViews().front();
        if (ModeFileDialogs::ChooseSave(parent, filter, GetResultName(), chosen))
            OnSaveDocument(chosen);
    }
    if (!GetViews().isEmpty())
        GetViews().front()->update();
}

// Stores where the result was saved, not where an input came from; the flag is ignored.
void CSubtractDoc::SetPathName(const CString& path, bool)
{
    m_resultPath = path;
}

bool CSubtractDoc::OnSaveDocument(const CString& path)
{
    if (!m_pictures[2])
        return true;
    const CWaitCursor wait;
    CThermo& thermo = *m_pictures[2]->GetThermo();
    double low = 0.0;
    double high = 0.0;
    // Range, message text and time are set on the result in memory, which is then written. An
    // empty or reversed range is skipped, and the preset from MakeDifferencePicture stays.
    if (m_resultFrontEnd->GetPalScale().GetRangeMinMax(low, high) && high > low) {
        // The shown range is kept as the image's preset range.
        CThermoCalibration calibration = thermo.GetCalibration();
        calibration.RangeMin = low;
        calibration.RangeMax = high;
        thermo.SetCalibration(calibration);
    }
    thermo.SetMessageText(TranslateText("S0084", "Subtracted image"));
    thermo.SetUTCDateTime(QDateTime::currentDateTimeUtc());
    CString error;
    if (CNorvaly::Save(thermo, path, nullptr, error)) {
        SetPathName(path, false);
        m_resultSaved = true;
        return true;
    }
    // After a failed write the path is forgotten, so the next OnSave asks for a new one.
    SetPathName(CString(), false);
    PEMessageBox(error, PE_MB_ICONERROR);
    return false;
}

bool CSubtractDoc::QuerySaveResult()
{
    // There is nothing to ask about without a complete difference or when it has been saved since
    // it was last computed.
    if (m_resultSaved || !m_pictures[0] || !m_pictures[1] || !m_pictures[2])
        return true;
    switch (PEMessageBox(TranslateText("S0085", "Save the resulting picture?"),
                         PE_MB_YESNOCANCEL | PE_MB_ICONQUESTION)) {
    case PE_IDYES:
        SaveResult(CString());
        return true;
    case PE_IDNO:
        return true;
    // Cancel, or any answer other than Yes and No, tells the caller to stop.
    default:
        return false;
    }
}

bool CSubtractDoc::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // The map is built on the first call and shared by all documents of this class. Commands it
    // does not handle go on to the base class.
    static const auto map = CommandMap<CSubtractDoc>()
                                .On(ID_MODE_SAVE, &CSubtractDoc::OnSave)
                                .OnUpdate(ID_MODE_SAVE, &CSubtractDoc::OnUpdateSave)
                                .On(ID_MODE_SAVE_AS, &CSubtractDoc::OnSaveAs)
                                .OnUpdate(ID_MODE_SAVE_AS, &CSubtractDoc::OnUpdateSave)
                                .On(ID_SUBTRACT_SAVE_RESULT, &CSubtractDoc::OnSaveAs)
                                .OnUpdate(ID_SUBTRACT_SAVE_RESULT, &CSubtractDoc::OnUpdateSave);
    return map.Dispatch(*this, id, code, ui) || Document::DispatchCmdMsg(id, code, ui);
}

void CSubtractDoc::OnSave()
{
    // Before the first successful save the path is empty, and this acts like OnSaveAs.
    SaveResult(m_resultPath);
}

void CSubtractDoc::OnSaveAs()
{
    SaveResult(CString());
}

void CSubtractDoc::OnUpdateSave(CmdUI* ui)
{
    ui->Enable(m_pictures[0] && m_pictures[1] && m_pictures[2]);
}

} // namespace tessaro
