#pragma once
// CameraInfoWindow: the "Image Info" pane of the tools panel. A two-column grid (property, value)
// that describes the current thermogram of the document: camera system, file name, acquisition
// counters, serial number, size, date and time, time delta of live frames, calibration range,
// emissivity, ambient temperature, temperature offset and the frame's message.
//
// It binds to a document on AppMsg::ContentLoaded and lets go on ContentReset. A new current
// picture with other pixel data rebuilds the rows; one with the same data (a live camera reusing
// its buffer) refreshes the values, at most every kRefreshIntervalMs (the last picture once the
// interval has passed); a change of the image's filters or correction refreshes only the rows they
// affect. Values are written only when their text changed, so refreshing never flickers. While hidden the
// window only remembers what is to be done and does it when shown (or when UpdateNow is called by print and
// export code).
//
// Emissivity, ambient temperature, temperature offset and message are action cells: a click
// opens their editor (the message in a read-only text box). Date and time cells refuse typing.
// The context menu copies the rows as text or as a picture, or exports them to a file.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "document/ThermoDoc.h"
#include "panes/PictureRefreshThrottle.h"
#include "platform/framework/CommandTarget.h"
#include "platform/ostrel/CEntryGrid.h"

#include <QPointer>

#include <cstdint>

namespace tessaro {

class CThermo;

class CameraInfoWindow : public CEntryGrid, public AppMessageSubscriber, public CommandTarget
{
    Q_OBJECT
public:
    // Values of the same pixel data are refreshed at most this often while pictures change.
    static constexpr int kRefreshIntervalMs = 100;
    // Minimum width at 96 dots per inch.
    static constexpr int kMinimumWidth96 = 180;
    static constexpr int kMaximumWidth = 20000;

    explicit CameraInfoWindow(QWidget* parent = nullptr);
    ~CameraInfoWindow() override;

    // Makes the window a hidden child of `parent` with its title ("Image Info").
    bool Create(QWidget* parent);
    // Performs a pending rebuild, else a pending refresh, and answers the grid.
    CEntryGrid& UpdateNow();
    // The clock the refresh interval is measured on (the monotonic clock unless a test gives its own).
    void SetTickSource(const TickSource& ticks) { m_pictureRefresh.SetTickSource(ticks); }
    // The refreshes on new pictures of the same pixel data (a test runs the timer's handler
    // through it).
    PictureRefreshThrottle& GetPictureRefresh() { return m_pictureRefresh; }

    ThermoDoc* GetDocument() const { return m_document; }
    bool IsRebuildPending() const { return m_rebuildPending != 0; }
    bool IsRefreshPending() const { return m_refreshPending != 0; }

    void OnAppMessage(const AppMessage& message) override;
    QSize sizeHint() const override;

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;
    bool OnPropertyChanging(int row, int column, const CString& text) override;
    void OnPropertyAction(int row, int column) override;
    void showEvent(QShowEvent* event) override;

private:
    // The part of the values a refresh recomputes.
    enum class RefreshScope
    {
        All,
        Correction, // filters or correction parameters changed: emissivity, ambient, offset
        Dependency, // a measurement the filters use changed: offset
    };

    void AskUpdate(bool rebuild, RefreshScope scope);
    void Rebuild();
    void Refresh(RefreshScope scope);
    void AddRows(const CThermo& thermo);
    void ApplyMinimumWidth();
    static std::uintptr_t DataIdentity(const CThermo& thermo);
    CThermo* CurrentThermo() const;
    void OnCopy();
    void OnCopyPicture();
    void OnExport();
    void ShowMessageText(int row);

    QPointer<ThermoDoc> m_document;
    std::int32_t m_rebuildPending = 0;
    std::int32_t m_refreshPending = 0;
    std::uintptr_t m_shownData = 0;
    // Refreshes for new pictures of the same pixel data, at most one per interval; the last
    // picture is always shown.
    PictureRefreshThrottle m_pictureRefresh{kRefreshIntervalMs,
                                            [this] { AskUpdate(false, RefreshScope::All); }};
    // The document has a live source (between AppMsg::LiveSourceAttached and LiveSourceDetaching).
    bool m_liveSource = false;
    QSize m_viewSize;
};

} // namespace tessaro
