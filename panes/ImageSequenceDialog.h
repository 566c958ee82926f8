#pragma once
// ImageSequenceDialog: the "Sequence Player" pane of the tools panel. It plays the frames of the
// current document's sequence at a chosen rate, forwards or backwards, once or repeatedly, steps
// to the first, previous, next or last frame, and shows and sets the current frame on a slider.
//
// The pane follows the one current document through the bus (content loaded / reset, frames
// inserted, removed or re-sorted, current frame index, idle tick, application mode) and changes
// frames only through the document's frame selection. During playback the frame shown is a
// function of the time elapsed since the play start frame: frames are skipped when drawing is
// slower than the rate, and the timer interval only sets how often the position is evaluated.
// While live camera frames are shown (Realtime mode, display running) the pane is passive.
//
// The slider's range is 0..kSliderMax; frames map onto it linearly (64-bit products, truncated).
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "panes/ImageSequenceCommandIds.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;

namespace tessaro {

class ThermoDoc;

class ImageSequenceDialog : public QWidget, public AppMessageSubscriber
{
    Q_OBJECT
public:
    static constexpr int kSliderMax = 31999;
    static constexpr int kSettleDelayMs = 200;
    static constexpr int kButtonRefreshMs = 100;
    static constexpr double kMinimumRate = 0.1;
    static constexpr double kMaximumRate = 10000.0;

    // Slider notifications that the pane tells apart.
    enum ScrollCode : int
    {
        ScrollThumbTrack,    // the thumb is dragged
        ScrollThumbPosition, // the thumb was released
        ScrollEndTrack,      // the scroll action ended
        ScrollOther,         // line, page, top, bottom: no frame change
    };

    // Asks the user for one value (caption, current text): the entered text, nothing on Cancel.
    using ValueAsker = std::function<std::optional<CString>(const CString& caption, const CString& text)>;

    explicit ImageSequenceDialog(QWidget* parent = nullptr);
    ~ImageSequenceDialog() override;

    // Frame index <-> slider position for a sequence of `count` frames.
    static int FrameToPosition(int frame, int count);
    static int PositionToFrame(int position, int count);
    // The text of a rate in frames per second ("15 fps", "2.5 fps").
    static CString FPSToString(double rate);

    void OnAppMessage(const AppMessage& message) override;

    // Runs one of the pane's commands (buttons and Playback menu); false for another id.
    bool OnCommand(CommandId id);
    // Whether a navigation command (First, Previous, Next, Last) is allowed now.
    bool IsNavigationAllowed(CommandId id) const;
    // The slider's notification with the thumb's position.
    void OnHScroll(ScrollCode code, int position);
    // The playback timer's tick with the milliseconds elapsed since the play start.
    void OnPlaybackTick(std::int64_t elapsedMs);
    // The playback timer: a tick at the playback clock's time since the play start.
    void OnPlaybackTimer();
    // Reads the playback clock from another source (a test's clock) from now on.
    void SetPlaybackClock(const TickSource& source) { m_playClock.SetSource(source); }
    // The settle timer: selects the frame the slider rests on.
    void OnSettleTimer();

    // The Playback menu as it would be shown now (null during live display); its actions carry
    // their command ids and run them when triggered.
    std::unique_ptr<QMenu> CreatePlaybackMenu();
    // Shows the Playback menu at the screen point.
    void ShowPlaybackMenu(const QPoint& globalPosition);
    // Replaces the dialog that asks for the frame rate and the delay (tests).
    void SetValueAsker(ValueAsker asker) { m_askValue = std::move(asker); }

    ThermoDoc* GetDocument() const;
    bool IsPlaying() const { return m_playing; }
    int GetDirection() const { return m_direction; }
    bool IsAutoRepeat() const { return m_autoRepeat; }
    double GetPlaybackRate() const { return m_playbackRate; }
    double GetSequenceRate() const { return m_sequenceRate; }
    int GetPlayStartFrame() const { return m_playStartFrame; }
    int GetPendingSliderFrame() const { return m_pendingSliderFrame; }
    bool IsSettlePending() const;
    int GetPlaybackIntervalMs() const;
    QSlider* GetSlider() const { return m_slider; }
    QLabel* GetSpeedText() const { return m_speedText; }
    QLabel* GetLengthText() const { return m_lengthText; }
    // The button of a command id (IDC_PLAY .. IDC_NEXT), null for another id.
    QToolButton* GetButton(CommandId id) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static bool IsLiveDisplayOn();
    int FrameCount() const;
    int CurrentFrame() const;
    void Attach(ThermoDoc* document);
    void Detach();
    void Play();
    void Stop();
    void Navigate(CommandId id);
    void EvaluateRates();
    void UpdateLength();
    void UpdateSpeedText();
    void UpdateEnabledStates();
    void UpdateNavigationButtons();
    void MoveSliderToFrame(int frame);
    void AskFrameRate();
    void AskDelay();
    void SetRate(double rate);
    QToolButton* AddButton(CommandId id, int icon, const char* tipKey, const char* tip);

    QSlider* m_slider = nullptr;
    QLabel* m_speedText = nullptr;
    QLabel* m_lengthText = nullptr;
    QToolButton* m_play = nullptr;
    QToolButton* m_stop = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QToolButton* m_options = nullptr;
    QTimer* m_playTimer = nullptr;
    QTimer* m_settleTimer = nullptr;

    QPointer<ThermoDoc> m_document;
    int m_playStartFrame = 0;
    int m_direction = 1;
    bool m_playing = false;
    bool m_autoRepeat = false;
    double m_playbackRate = 15.0;
    double m_sequenceRate = 15.0;
    CTickCounter m_playClock;
    int m_pendingSliderFrame = 0;
    bool m_lengthDirty = false;
    bool m_thumbTracking = false;
    CTickCounter m_refreshClock;
    ValueAsker m_askValue;
};

} // namespace tessaro
