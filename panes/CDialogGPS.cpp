/*
 * Shows the GPS position of the current thermogram and finds the sequence frame nearest to a
 * position the user enters. A new picture message stores the document and starts a single-shot
 * timer, whose handler refreshes the labels and buttons; a content reset drops the document and
 * refreshes at once. The button handlers work on the document stored at the click, not on what the
 * labels show.
 */
#include "panes/CDialogGPS.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "panes/CDialogGPSCoordinates.h"
#include "panes/SuperFrameDialog.h"
#include "panes/ToolsPanel.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/DistanceUnitConverter.h"
#include "platform/dravune/OpenGoogleMap.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CThermo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace tessaro {

namespace {

// The tools panel holds the page as its GPS pane, enabled while the page is relevant.
const bool registered = ToolsPanel::AddToolWindowMaker(ToolsPanel::paneGps, [](ToolsPanel& panel) {
    return ToolsPanel::ToolWindow{new CDialogGPS(&panel), // owned by the panel
                                  [](ThermoDoc* document) { return IsGPSPageRelevant(document); },
                                  {}};
});

// No document, no thermogram and no fix all give the same empty result, so callers need a single
// test.
std::optional<CGPSFrame> GpsOf(const ThermoDoc* document)
{
    const CThermo* thermo = document ? document->GetThermo() : nullptr;
    return thermo ? thermo->GetGPSFrame() : std::nullopt;
}

} // namespace

// A picture without a fix still makes the page relevant in a sequence workflow of two or more
// frames, because another frame may have a position to find.
bool IsGPSPageRelevant(const ThermoDoc* document)
{
    if (!document)
        return false;
    if (GpsOf(document))
        return true;
    return document->IsSequenceWorkflow() && document->GetImageSequence().GetCount() >= 2;
}

// Scans every frame in order and relies on the result starting with a negative index, which
// remains when no frame has a valid position. For frames at 50, no fix, 20 and 20, the result is
// index 2 with distance 20 and someWithout set.
CDialogGPS::NearestFrame CDialogGPS::FindNearestFrame(const ImageSequence& sequence,
                                                      const CGPSCoordinates& target)
{
    NearestFrame nearest;
    for (int i = 0; i < sequence.GetCount(); ++i) {
        std::optional<CGPSFrame> fix;
        try {
            if (CPreloadImage* image = sequence.GetImage(i))
                if (const CThermoPtr thermo = image->GetThermo())
                    fix = thermo->GetGPSFrame();
        } catch (const std::exception&) {
            fix.reset(); // an unreadable frame has no position to compare
        }
        // A default-made position stands for a missing fix and must count as invalid; missing and
        // unusable fixes then take the same branch.
        const CGPSCoordinates position = fix ? fix->GetCoordinates() : CGPSCoordinates();
        if (!position.IsValid()) {
            nearest.someWithout = true;
            continue;
        }
        const double distance = target.DistanceTo(position);
        // The index test accepts the first valid position whatever the initial distance is. The
        // strict comparison keeps the earlier frame on a tie.
        if (nearest.index < 0 || distance < nearest.distance) {
            nearest.index = i;
            nearest.distance = distance;
        }
    }
    return nearest;
}

CDialogGPS::CDialogGPS(QWidget* parent) : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("CDialogGPS"));
    setMinimumWidth(SuperFrameDialog::kMinimumTrackWidth);
    setMaximumWidth(SuperFrameDialog::kMaximumTrackWidth);
    auto* layout = new QVBoxLayout(this);
    const auto makeLabel = [this, layout](const char* id, bool emphasised) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(id));
        if (emphasised) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
        return label;
    };
    m_latitude = makeLabel("608", true);
    m_longitude = makeLabel("609", true);
    m_height = makeLabel("610", false);
    auto* buttons = new QHBoxLayout;
    m_findFrame = new QPushButton(TranslateText("TA001274", "Find Frame").toQString(), this);
    m_findFrame->setObjectName(QStringLiteral("620"));
    m_map = new QPushButton(TranslateText("TA001615", "Map").toQString() + QStringLiteral(" ..."), this);
    m_map->setObjectName(QStringLiteral("686"));
    buttons->addWidget(m_findFrame);
    buttons->addWidget(m_map);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    connect(m_findFrame, &QPushButton::clicked, this, &CDialogGPS::OnFindFrame);
    connect(m_map, &QPushButton::clicked, this, &CDialogGPS::OnMap);

    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(RefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CDialogGPS::OnRefreshTimer);
    // Puts the labels and buttons into their no-document state before any message arrives.
    Refresh(nullptr);
    SetEnabled(1);
}

CDialogGPS::~CDialogGPS() = default;

ThermoDoc* CDialogGPS::GetDocument() const
{
    return m_document;
}

QSize CDialogGPS::sizeHint() const
{
    return QSize(180, QWidget::sizeHint().height());
}

void CDialogGPS::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
        // A sender that is not a ThermoDoc gives null here, and the delayed refresh then shows the
        // page without data.
        m_document = dynamic_cast<ThermoDoc*>(message.sender);
        // A running timer is not restarted: pictures arriving faster than the delay would
        // otherwise postpone the refresh for as long as they keep coming. The refresh uses the
        // document stored last.
        if (!m_refreshTimer.isActive())
            m_refreshTimer.start();
        break;
    case AppMsg::ContentReset:
        // A pending timer may still fire after this; it then refreshes with null, or with the
        // document of a picture that came in between.
        m_document = nullptr;
        Refresh(nullptr);
        break;
    default:
        break;
    }
}

void CDialogGPS::OnRefreshTimer()
{
    m_refreshTimer.stop();
    Refresh(m_document);
}

void CDialogGPS::Refresh(ThermoDoc* document)
{
    // The two buttons depend on different things: Map on the fix of the current picture, Find
    // Frame on the length of the sequence. With five frames and no fix in the current one, Map is
    // off and Find Frame is on.
    if (const std::optional<CGPSFrame> fix = GpsOf(document)) {
        m_latitude->setText(fix->GetLatString().toQString());
        m_longitude->setText(fix->GetLongString().toQString());
        m_height->setText(TranslateText("TA001267", "Height:").toQString() + QLatin1Char(' ') +
                          fix->GetHeightString().toQString());
        m_map->setEnabled(true);
    } else {
        m_latitude->setText(TranslateText("TA001268", "No GPS data.").toQString());
        m_longitude->clear();
        m_height->clear();
        m_map->setEnabled(false);
    }
    m_findFrame->setEnabled(document && document->GetImageSequence().GetCount() >= 2);
}

void CDialogGPS::OnFindFrame()
{
    // The dialog runs its own event loop, in which the document can be deleted. The guarded
    // pointer then turns null, which is why it is tested again after exec.
    const QPointer<ThermoDoc> document = m_document;
    if (!document)
        return;
    CDialogGPSCoordinates dialog(this);
    if (m_hasSearch)
        dialog.SetCoordinates(m_search);
    if (dialog.exec() != QDialog::Accepted || !document)
        return;
    // Stored before the scan, so a search that finds nothing is still offered when the dialog
    // opens next.
    m_search = dialog.GetCoordinates();
    m_hasSearch = true;

    const NearestFrame nearest = FindNearestFrame(document->GetImageSequence(), m_search);
    if (nearest.index < 0) {
        PEMessageBox(TranslateText("TA001271", "There are no frames with GPS data in the sequence."),
                     PE_MB_ICONWARNING);
        return;
    }
    if (nearest.index != document->GetCurrentFrame())
        document->SelectFrame(nearest.index);
    CString distance;
    {
        // The block ends the separator object's life right after the distance is formatted, before
        // the message texts are put together.
        const CDecimalByLocale separator(true);
        distance = DistanceUnitConverter::FormatDistanceWithUnit(nearest.distance);
    }
    CString text = TranslateText("TA001270", "Distance to the nearest frame is %s.");
    text.Replace("%s", distance.GetString());
    if (nearest.someWithout) {
        text =
            TranslateText("TA001269", "There are frames with no GPS data in the sequence.") + "\n\n" + text;
        PEMessageBox(text, PE_MB_ICONWARNING);
    } else {
        PEMessageBox(text, PE_MB_ICONINFORMATION);
    }
}

void CDialogGPS::OnMap()
{
    // Read afresh at the click, since the stored document can be newer than the labels while the
    // refresh timer is pending.
    const std::optional<CGPSFrame> fix = GpsOf(m_document);
    if (!fix)
        return;
    if (!OpenGoogleMap(fix->GetCoordinates()))
        SystemLog::Instance().Warning("The web map of the GPS position cannot be opened: check the map "
                                      "address of the settings (GPSTracker, MapAddress).",
                                      CDateTime::GetUTCSystemTime());
}

} // namespace tessaro
