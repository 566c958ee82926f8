#include "panes/ImageSequenceDialog.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "panes/ToolsPanel.h"
#include "platform/ostrel/CDialogEnter.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

constexpr int kMargin = 4;
constexpr int kButtonSize = 24;
constexpr int kLengthWidth = 90;
constexpr int kRowHeight = 20;

// The tools panel holds the pane as its sequence player, enabled for sequences of two or more
// frames.
const bool registered = ToolsPanel::AddToolWindowMaker(ToolsPanel::paneSequencePlayer, [](ToolsPanel& panel) {
    return ToolsPanel::ToolWindow{new ImageSequenceDialog(&panel), {}, {}}; // owned by the panel
});

// The icons of the buttons, in the order of the pane's image list.
QIcon ButtonIcon(const QStyle& style, int image)
{
    switch (image) {
    case 0:
        return style.standardIcon(QStyle::SP_MediaPlay);
    case 2:
        return style.standardIcon(QStyle::SP_MediaStop);
    case 3:
        return style.standardIcon(QStyle::SP_ArrowDown);
    case 4:
        return style.standardIcon(QStyle::SP_MediaSkipBackward);
    case 5:
        return style.standardIcon(QStyle::SP_MediaSeekBackward);
    case 6:
        return style.standardIcon(QStyle::SP_MediaSeekForward);
    default:
        return style.standardIcon(QStyle::SP_MediaSkipForward);
    }
}

std::optional<CString> AskWithEntryDialog(QWidget* parent, const CString& caption, const CString& text)
{
    CDialogEnter dialog(parent, caption, text, false, false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetText();
}

// The number a text holds; nothing when it holds none.
std::optional<double> TextAsNumber(const CString& text)
{
    bool ok = false;
    const double value = text.toQString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

ImageSequenceDialog::ImageSequenceDialog(QWidget* parent)
    : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("ImageSequenceDialog"));
    m_play = AddButton(IDC_PLAY, 0, "D0196", "Play");
    m_play->setCheckable(true);
    m_stop = AddButton(IDC_STOP, 2, "D0195", "Stop");
    m_first = AddButton(IDC_FIRST, 4, "TA001633", "First frame");
    m_previous = AddButton(IDC_PREVIOUS, 5, "TA001635", "Previous frame");
    m_next = AddButton(IDC_NEXT, 6, "TA001636", "Next frame");
    m_last = AddButton(IDC_LAST, 7, "TA001634", "Last frame");
    m_options = AddButton(IDC_OPTIONS, 3, "D0263", "Options");
    m_stop->setEnabled(false);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("379"));
    m_slider->setRange(0, kSliderMax);
    m_slider->setPageStep(0);
    connect(m_slider, &QSlider::sliderMoved, this,
            [this](int position) { OnHScroll(ScrollThumbTrack, position); });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        OnHScroll(ScrollThumbPosition, m_slider->value());
        OnHScroll(ScrollEndTrack, m_slider->value());
    });
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            OnHScroll(ScrollOther, m_slider->sliderPosition());
    });
    m_speedText = new QLabel(this);
    m_speedText->setObjectName(QStringLiteral("443"));
    m_lengthText = new QLabel(this);
    m_lengthText->setObjectName(QStringLiteral("444"));
    m_lengthText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_playTimer = new QTimer(this);
    m_playTimer->setObjectName(QStringLiteral("timer114"));
    connect(m_playTimer, &QTimer::timeout, this, &ImageSequenceDialog::OnPlaybackTimer);
    m_settleTimer = new QTimer(this);
    m_settleTimer->setObjectName(QStringLiteral("timer113"));
    m_settleTimer->setSingleShot(true);
    connect(m_settleTimer, &QTimer::timeout, this, &ImageSequenceDialog::OnSettleTimer);

    m_askValue = [this](const CString& caption, const CString& text) {
        return AskWithEntryDialog(this, caption, text);
    };
    // The controls are placed by hand (resizeEvent): the pane keeps the height they need.
    setMinimumHeight(sizeHint().height());
    resize(sizeHint());
    SetEnabled(1);
}

ImageSequenceDialog::~ImageSequenceDialog() = default;

ThermoDoc* ImageSequenceDialog::GetDocument() const
{
    return m_document;
}

QToolButton* ImageSequenceDialog::AddButton(CommandId id, int icon, const char* tipKey, const char* tip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::number(id));
    button->setAutoRaise(true);
    button->setIcon(ButtonIcon(*style(), icon));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(TranslateText(tipKey, tip).toQString());
    connect(button, &QToolButton::clicked, this, [this, id] {
        if (id == IDC_OPTIONS)
            ShowPlaybackMenu(m_options->mapToGlobal(QPoint(0, m_options->height())));
        else
            OnCommand(id);
    });
    return button;
}

QToolButton* ImageSequenceDialog::GetButton(CommandId id) const
{
    switch (id) {
    case IDC_PLAY:
        return m_play;
    case IDC_STOP:
        return m_stop;
    case IDC_OPTIONS:
        return m_options;
    case IDC_FIRST:
        return m_first;
    case IDC_PREVIOUS:
        return m_previous;
    case IDC_NEXT:
        return m_next;
    case IDC_LAST:
        return m_last;
    default:
        return nullptr;
    }
}

QSize ImageSequenceDialog::sizeHint() const
{
    return QSize(8 * kButtonSize + 2 * kMargin, kButtonSize + 2 * kRowHeight + 4 * kMargin);
}

void ImageSequenceDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int cx = width();
    int x = kMargin;
    for (QToolButton* button : {m_play, m_stop, m_first, m_previous, m_next, m_last}) {
        button->setGeometry(x, kMargin, kButtonSize, kButtonSize);
        x += kButtonSize;
    }
    m_options->setGeometry(cx - kMargin - kButtonSize, kMargin, kButtonSize, kButtonSize);
    const int sliderTop = kMargin * 2 + kButtonSize;
    m_slider->setGeometry(kMargin, sliderTop, std::max(0, cx - 2 * kMargin), kRowHeight);
    const int textTop = sliderTop + kRowHeight + kMargin;
    m_lengthText->setGeometry(cx - kMargin - kLengthWidth, textTop, kLengthWidth, kRowHeight);
    m_speedText->setGeometry(kMargin, textTop, std::max(0, cx - 2 * kMargin - kLengthWidth - 3), kRowHeight);
}

// ---- conversions ------------------------------------------------------------------------------

int ImageSequenceDialog::FrameToPosition(int frame, int count)
{
    if (count < 2)
        return 0;
    const std::int64_t clamped = std::clamp(frame, 0, count - 1);
    return int(clamped * kSliderMax / (count - 1));
}

int ImageSequenceDialog::PositionToFrame(int position, int count)
{
    if (count < 2)
        return 0;
    const std::int64_t clamped = std::clamp(position, 0, kSliderMax);
    return int(clamped * (count - 1) / kSliderMax);
}

CString ImageSequenceDialog::FPSToString(double rate)
{
    // Two decimals at most, without trailing zeros: "25 fps", "12.5 fps", "0.1 fps".
    QString number = QString::number(rate, 'f', 2);
    while (number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return FormatString(TranslateText("CV0551", "%s fps").GetString(), number.toUtf8().constData());
}

// ---- state ------------------------------------------------------------------------------------

bool ImageSequenceDialog::IsLiveDisplayOn()
{
    CalvetroApp* app = CalvetroApp::Get();
    if (!app)
        return false;
    const CApplicationMode& mode = app->GetApplicationMode();
    return mode.GetMode() == CApplicationMode::Realtime && mode.GetFlag() != 0;
}

int ImageSequenceDialog::FrameCount() const
{
    return m_document ? m_document->GetImageSequence().GetCount() : 0;
}

int ImageSequenceDialog::CurrentFrame() const
{
    return m_document ? m_document->GetCurrentFrame() : 0;
}

bool ImageSequenceDialog::IsSettlePending() const
{
    return m_settleTimer->isActive();
}

int ImageSequenceDialog::GetPlaybackIntervalMs() const
{
    return m_playTimer->isActive() ? m_playTimer->interval() : 0;
}

// ---- bus --------------------------------------------------------------------------------------

void ImageSequenceDialog::OnAppMessage(const AppMessage& message)
{
    const ImageSequence* sequence = m_document ? &m_document->GetImageSequence() : nullptr;
    const bool fromSequence = sequence && message.sender == static_cast<const AppMessageSender*>(sequence);
    switch (message.type) {
    case AppMsg::ContentLoaded:
        if (auto* document = dynamic_cast<ThermoDoc*>(message.sender))
            Attach(document);
        break;
    case AppMsg::ContentReset:
        if (!m_document || message.sender == static_cast<AppMessageSender*>(m_document.data()))
            Detach();
        break;
    case AppMsg::FramesInserted:
    case AppMsg::SequenceSorted:
        if (fromSequence) {
            m_lengthDirty = true;
            // More frames or another order give another estimate from the time stamps: an
            // untouched speed follows it, and the speed text shows the rate playback runs at.
            EvaluateRates();
            UpdateSpeedText();
        }
        break;
    case AppMsg::FramesRemoving:
        if (fromSequence) {
            const int current = CurrentFrame();
            for (int index : sequence->GetChangedIndices())
                if (index <= current)
                    --m_playStartFrame;
            m_lengthDirty = true;
        }
        break;
    case AppMsg::CurrentFrameIndexChanged:
        if (message.param != -1 && m_document &&
            message.sender == static_cast<AppMessageSender*>(m_document.data()) && !IsLiveDisplayOn() &&
            !m_thumbTracking)
            MoveSliderToFrame(message.param);
        break;
    case AppMsg::IdleTick:
        if (m_refreshClock.IsElapsed(kButtonRefreshMs + 1)) {
            UpdateNavigationButtons();
            m_refreshClock.Start();
        }
        if (m_lengthDirty)
            UpdateLength();
        break;
    case AppMsg::ApplicationModeChanged:
        Stop();
        m_lengthDirty = true;
        EvaluateRates();
        UpdateEnabledStates();
        UpdateSpeedText();
        break;
    default:
        break;
    }
}

void ImageSequenceDialog::Attach(ThermoDoc* document)
{
    if (document == m_document)
        return;
    SetEnabled(0);
    m_document = document;
    EvaluateRates();
    UpdateLength();
    if (!IsLiveDisplayOn())
        MoveSliderToFrame(CurrentFrame());
    UpdateEnabledStates();
    UpdateSpeedText();
    SetEnabled(1);
    m_lengthDirty = true;
    UpdateLength();
}

void ImageSequenceDialog::Detach()
{
    Stop();
    m_document = nullptr;
    m_lengthDirty = true; // the length text empties at the next idle tick
}

void ImageSequenceDialog::EvaluateRates()
{
    if (IsLiveDisplayOn()) {
        m_direction = 1;
        m_autoRepeat = false;
        return;
    }
    if (!m_document)
        return;
    const double estimate = m_document->GetImageSequence().EstimateFrameRate();
    // A speed the user chose survives a change of sequence; an untouched one follows it.
    if (m_playbackRate != m_sequenceRate) {
        m_sequenceRate = estimate;
    } else {
        m_sequenceRate = estimate;
        m_playbackRate = estimate;
    }
}

void ImageSequenceDialog::MoveSliderToFrame(int frame)
{
    m_slider->setValue(FrameToPosition(frame, FrameCount()));
}

void ImageSequenceDialog::UpdateLength()
{
    CString text;
    if (m_document) {
        if (!m_thumbTracking)
            MoveSliderToFrame(IsLiveDisplayOn() ? FrameCount() - 1 : CurrentFrame());
        text = FormatString(TranslateText("SD088", "Length: %d").GetString(), FrameCount());
    }
    if (m_lengthText->text() != text.toQString())
        m_lengthText->setText(text.toQString());
    m_lengthDirty = false;
}

void ImageSequenceDialog::UpdateSpeedText()
{
    const QString text = IsLiveDisplayOn() ? QString() : FPSToString(m_playbackRate).toQString();
    if (m_speedText->text() != text)
        m_speedText->setText(text);
}

void ImageSequenceDialog::UpdateEnabledStates()
{
    if (!m_document)
        return;
    const bool enable = !IsLiveDisplayOn();
    m_play->setEnabled(enable);
    m_stop->setEnabled(enable);
    m_options->setEnabled(enable);
    m_slider->setEnabled(enable);
    UpdateNavigationButtons();
}

void ImageSequenceDialog::UpdateNavigationButtons()
{
    for (CommandId id : {IDC_FIRST, IDC_PREVIOUS, IDC_NEXT, IDC_LAST})
        GetButton(id)->setEnabled(IsNavigationAllowed(id));
}

bool ImageSequenceDialog::IsNavigationAllowed(CommandId id) const
{
    if (!m_document || IsLiveDisplayOn() || m_playing)
        return false;
    const int current = CurrentFrame();
    switch (id) {
    case IDC_FIRST:
    case IDC_PREVIOUS:
    case ID_PLAYBACK_FIRST:
    case ID_PLAYBACK_PREVIOUS:
        return current > 0;
    case IDC_NEXT:
    case IDC_LAST:
    case ID_PLAYBACK_NEXT:
    case ID_PLAYBACK_LAST:
        return current < FrameCount() - 1;
    default:
        return false;
    }
}

// ---- commands ---------------------------------------------------------------------------------

bool ImageSequenceDialog::OnCommand(CommandId id)
{
    switch (id) {
    case IDC_PLAY:
        Play();
        return true;
    case IDC_STOP:
        Stop();
        return true;
    case IDC_OPTIONS:
        ShowPlaybackMenu(m_options->mapToGlobal(QPoint(0, m_options->height())));
        return true;
    case IDC_FIRST:
    case ID_PLAYBACK_FIRST:
    case IDC_PREVIOUS:
    case ID_PLAYBACK_PREVIOUS:
    case IDC_NEXT:
    case ID_PLAYBACK_NEXT:
    case IDC_LAST:
    case ID_PLAYBACK_LAST:
        Navigate(id);
        return true;
    case ID_PLAYBACK_BACKWARD:
        m_direction = -m_direction;
        UpdateSpeedText();
        return true;
    case ID_PLAYBACK_AUTO_REPEAT:
        m_autoRepeat = !m_autoRepeat;
        UpdateSpeedText();
        return true;
    case ID_PLAYBACK_ORIGINAL_SPEED:
        m_playbackRate = m_sequenceRate;
        UpdateSpeedText();
        return true;
    case ID_PLAYBACK_FRAME_RATE:
        AskFrameRate();
        return true;
    case ID_PLAYBACK_DELAY:
        AskDelay();
        return true;
    case ID_PLAYBACK_SHOW_EDITOR:
        return true; // offered in the menu, never enabled: there is no editor to show
    default:
        return false;
    }
}

void ImageSequenceDialog::Play()
{
    if (!m_document)
        return;
    if (m_playing) {
        Stop();
        return;
    }
    m_playing = true;
    m_playStartFrame = CurrentFrame();
    m_playClock.Start();
    m_playTimer->start(std::max(1, int(1000.0 / m_playbackRate)));
    m_play->setChecked(true);
    m_stop->setEnabled(true);
    m_play->repaint();
    m_stop->repaint();
    UpdateEnabledStates();
}

void ImageSequenceDialog::Stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    m_playTimer->stop();
    m_play->setChecked(false);
    m_stop->setEnabled(false);
    m_play->repaint();
    m_stop->repaint();
    // Playback selected frames without the full measurement: the current picture gets it now.
    if (m_document)
        m_document->RefreshPicture();
    UpdateEnabledStates();
}

void ImageSequenceDialog::Navigate(CommandId id)
{
    if (!IsNavigationAllowed(id))
        return;
    const int current = CurrentFrame();
    switch (id) {
    case IDC_FIRST:
    case ID_PLAYBACK_FIRST:
        m_document->SelectFrame(0);
        break;
    case IDC_PREVIOUS:
    case ID_PLAYBACK_PREVIOUS:
        m_document->SelectFrame(current - 1);
        break;
    case IDC_NEXT:
    case ID_PLAYBACK_NEXT:
        m_document->SelectFrame(current + 1);
        break;
    default:
        m_document->SelectFrame(FrameCount() - 1);
        break;
    }
}

void ImageSequenceDialog::OnPlaybackTimer()
{
    OnPlaybackTick(m_playClock.GetElapsed());
}

void ImageSequenceDialog::OnPlaybackTick(std::int64_t elapsedMs)
{
    if (!m_document || !m_playing)
        return;
    const int count = FrameCount();
    if (count <= 0) {
        Stop();
        return;
    }
    const double position = m_direction * (double(elapsedMs) / 1000.0) * m_playbackRate + m_playStartFrame;
    // Far beyond the int range the position only matters modulo the count.
    std::int64_t frame = std::int64_t(std::clamp(position, -9.0e15, 9.0e15));
    if (frame >= 0 && frame < count) {
        m_document->SelectFrameLive(int(frame), -1);
        return;
    }
    if (!m_autoRepeat) {
        m_document->SelectFrameLive(m_direction > 0 ? 0 : count - 1, -1);
        Stop();
        return;
    }
    frame %= count;
    if (frame < 0)
        frame += count;
    m_document->SelectFrameLive(int(frame), -1);
}

// ---- slider -----------------------------------------------------------------------------------

void ImageSequenceDialog::OnHScroll(ScrollCode code, int position)
{
    switch (code) {
    case ScrollThumbTrack:
        m_thumbTracking = true;
        break;
    case ScrollEndTrack:
        m_thumbTracking = false;
        return;
    case ScrollThumbPosition:
        break;
    default:
        return;
    }
    if (!m_document)
        return;
    const int frame = PositionToFrame(position, FrameCount());
    if (m_playing) {
        m_playStartFrame = frame;
        m_playClock.Start();
    }
    if (m_playing || code == ScrollThumbPosition) {
        m_settleTimer->stop();
        m_document->SelectFrame(frame);
        return;
    }
    // Dragging while stopped: only the title follows until the thumb rests.
    m_document->UpdateTitleForFrame(frame);
    m_pendingSliderFrame = frame;
    m_settleTimer->start(kSettleDelayMs);
}

void ImageSequenceDialog::OnSettleTimer()
{
    m_settleTimer->stop();
    if (m_document && m_pendingSliderFrame != CurrentFrame())
        m_document->SelectFrame(m_pendingSliderFrame);
}

// ---- playback menu ----------------------------------------------------------------------------

std::unique_ptr<QMenu> ImageSequenceDialog::CreatePlaybackMenu()
{
    if (IsLiveDisplayOn())
        return nullptr;
    auto menu = std::make_unique<QMenu>(TranslateText("CV0550", "Playback").toQString());
    auto add = [&](CommandId id, const char* key, const char* text, const QString& suffix = {}) {
        QAction* action = menu->addAction(TranslateText(key, text).toQString() + suffix);
        action->setData(int(id));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return action;
    };
    QAction* editor = add(ID_PLAYBACK_SHOW_EDITOR, "M0178", "Show Editor");
    editor->setEnabled(false);
    menu->addSeparator();
    const bool realtime = CalvetroApp::Get() &&
                          CalvetroApp::Get()->GetApplicationMode().GetMode() == CApplicationMode::Realtime;
    if (!realtime) {
        QAction* backward = add(ID_PLAYBACK_BACKWARD, "M0183", "Play Backward");
        backward->setCheckable(true);
        backward->setChecked(m_direction < 0);
        QAction* repeat = add(ID_PLAYBACK_AUTO_REPEAT, "M0184", "Auto Repeat");
        repeat->setCheckable(true);
        repeat->setChecked(m_autoRepeat);
        menu->addSeparator();
    }
    QAction* original = add(ID_PLAYBACK_ORIGINAL_SPEED, "M0187", "Original Speed");
    original->setCheckable(true);
    original->setChecked(std::abs(m_sequenceRate - m_playbackRate) < 1e-5);
    add(ID_PLAYBACK_FRAME_RATE, "M0186", "Frame Rate (fps)", QStringLiteral(" ..."));
    add(ID_PLAYBACK_DELAY, "M0185", "Delay (ms)", QStringLiteral(" ..."));
    return menu;
}

void ImageSequenceDialog::ShowPlaybackMenu(const QPoint& globalPosition)
{
    std::unique_ptr<QMenu> menu = CreatePlaybackMenu();
    if (menu)
        menu->exec(globalPosition);
}

void ImageSequenceDialog::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at =
        event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : mapToGlobal(rect().center());
    ShowPlaybackMenu(at);
}

void ImageSequenceDialog::SetRate(double rate)
{
    m_playbackRate = std::clamp(rate, kMinimumRate, kMaximumRate);
    UpdateSpeedText();
}

void ImageSequenceDialog::AskFrameRate()
{
    const std::optional<CString> text =
        m_askValue(TranslateText("SD090", "Realtime (fps)"), FormatString("%.2f", m_playbackRate));
    if (!text)
        return;
    const std::optional<double> rate = TextAsNumber(*text);
    if (rate && *rate > 0)
        SetRate(*rate);
}

void ImageSequenceDialog::AskDelay()
{
    const std::optional<CString> text =
        m_askValue(TranslateText("SD089", "Delay (ms)"), FormatString("%d", int(1000.0 / m_playbackRate)));
    if (!text)
        return;
    const std::optional<double> entered = TextAsNumber(*text);
    if (!entered)
        return;
    const double delay = *entered > 0 ? *entered : 0.01;
    SetRate(1000.0 / delay);
}

} // namespace tessaro
