#pragma once
// CCalvetroReportDataProvider: the program's data provider for the report library. It names the
// program, opens the Reports settings page and the about window, describes what a report may
// contain (policy, the eleven cliparts, the report field scheme, notation field schemes), starts
// the frame editor and hands out the data of a frame by its identifier (ReportFrameId.h).
//
// The provider is used in-process: the report job and the report templates dialog make one with
// CreateReportDataProvider and hand it to the report library.
//
// ChangeSettings does not show the settings sheet inside the call: it starts a 10 ms timer and the
// timer's tick shows the sheet, so the caller returns at once. At most one timer is pending per
// provider; a second call while one is pending only renews the parent window. The pending timers
// are found through a program-wide registry (timer id -> request); a provider released before its
// tick clears its entry, so a late tick shows nothing. Reference counted; user-interface thread
// only.
#include "platform/dravune/RefCount.h"
#include "platform/quillet/IReportDataProvider.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace tessaro {

class CLegacyNotations;

class CCalvetroReportDataProvider : public IReportDataProvider, public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    static constexpr const char* ClientId = "Calvetro.ReportDataProvider";
    static constexpr int SettingsDelayMs = 10;

    using TimerId = std::uintptr_t;
    // Starts a one-shot timer of `ms` whose tick calls SettingsTimerProc(id). The program's uses a
    // Qt timer; tests replace it (null restores the program's) and tick by hand.
    using TimerStarter = std::function<void(TimerId id, int ms)>;
    static void SetTimerStarter(TimerStarter starter);
    // Shows the application settings sheet with the page mask, parented to the window (may be
    // null). The program's runs ApplicationSettingsDialog modally; tests replace it.
    using SettingsSheetShower = std::function<void(QWidget* parent, unsigned pageMask)>;
    static void SetSettingsSheetShower(SettingsSheetShower shower);
    // A timer's tick: shows the sheet of the request the id names; nothing for an id whose
    // provider is gone.
    static void SettingsTimerProc(TimerId id);

    CCalvetroReportDataProvider();
    ~CCalvetroReportDataProvider() override;

    CString GetClientId() override;
    CString GetDisplayName() override;
    CString GetHomePage() override;
    int ChangeSettings(QWidget* parent) override;
    bool ShowAbout(QWidget* parent) override;
    void GetPolicyScheme(CReportPolicySchemePtr& scheme) override;
    void GetClipartScheme(CReportClipartSchemePtr& scheme) override;
    void GetGlobalFieldScheme(CReportFieldSchemePtr& scheme) override;
    // Throws CReportError(Fail) when the notations selected for the key give no scheme.
    int GetNotationFieldScheme(const CString& key, CReportFieldSchemePtr& scheme) override;
    // False when the user cancels or the chosen set holds no notations; throws CReportError(Fail)
    // when the set cannot be turned into fields.
    bool SelectNotationFieldScheme(QWidget* parent, CReportFieldSchemePtr& scheme) override;
    void StartFrameEditor(const CReportFrameRecord& frame, const IReportFrameEditorFeedbackPtr& feedback,
                          IReportFrameEditorPtr& editor) override;
    // Opens the frame without asking; the data of the document's current image afterwards. False
    // (data unchanged) when the image cannot be opened or no document exists.
    bool GetFrameData(const CString& frameId, IReportFrameDataPtr& data) override;

    // The timer pending for this provider (0 when none) and the window the sheet will be parented
    // to.
    TimerId GetPendingTimer() const { return m_request.timerId; }

private:
    struct PendingSettingsRequest
    {
        CCalvetroReportDataProvider* provider = nullptr;
        TimerId timerId = 0;
        QPointer<QWidget> parent; // null when none was given or it was closed meanwhile
    };

    void ShowSettingsSheet();
    // Fills the scheme from the notations; 0 when they cannot be converted.
    static int ConvertNotationsToFieldScheme(const CLegacyNotations& notations, CReportFieldScheme& scheme);
    static int BuildNotationFieldScheme(const CString& key, CReportFieldScheme& scheme);

    PendingSettingsRequest m_request;
};

// A new provider (no timer pending, no window).
IReportDataProviderPtr CreateReportDataProvider();

} // namespace tessaro
