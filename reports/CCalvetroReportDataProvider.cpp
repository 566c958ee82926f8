/*
 * Answers the report library's requests by passing them to the program's settings, notations,
 * field schemes and document. Opening the settings is split in two: ChangeSettings records the
 * request and starts a timer, and SettingsTimerProc later finds the provider by timer id and lets
 * it show the sheet. Both field scheme calls for notations end in ConvertNotationsToFieldScheme,
 * whose 0 they turn into a CReportError. GetFrameData first opens the frame and then wraps the
 * document's current image.
 */
#include "reports/CCalvetroReportDataProvider.h"

#include "app/AppCommandTarget.h"
#include "app/ApplicationSettingsDialog.h"
#include "app/CMainFrame.h"
#include "app/CompanionPrograms.h"
#include "app/NotationsBriefcase.h"
#include "app/ProductInfo.h"
#include "app/ReportSettings.h"
#include "document/ThermoDoc.h"
#include "platform/framework/Exceptions.h"
#include "platform/pellisk/CNotationsBriefcase.h"
#include "platform/pellisk/CNotationsBriefcaseDialog.h"
#include "platform/pellisk/CNotationsReportFieldBuilder.h"
#include "platform/quillet/CReportError.h"
#include "reports/CCalvetroReportFrameData.h"
#include "reports/CalvetroReportFrameEditor.h"
#include "reports/DocumentFieldScheme.h"
#include "reports/ReportCliparts.h"
#include "reports/ReportFrameId.h"

#include <QTimer>

#include <map>

namespace tessaro {

namespace {

// Which request a pending settings timer belongs to. Entries are set when a timer starts and set
// to null (not erased) when it is stopped; looking up an unknown id inserts a null entry.
// User-interface thread only.
using SettingsTimerRegistry = std::map<CCalvetroReportDataProvider::TimerId, CCalvetroReportDataProvider*>;

SettingsTimerRegistry& Registry()
{
    static SettingsTimerRegistry registry;
    return registry;
}

CCalvetroReportDataProvider::TimerId NextTimerId()
{
    static CCalvetroReportDataProvider::TimerId last = 0;
    // Counting starts at 1, which leaves 0 free to mean that no timer is pending.
    return ++last;
}

CCalvetroReportDataProvider::TimerStarter& Starter()
{
    static CCalvetroReportDataProvider::TimerStarter starter;
    return starter;
}

CCalvetroReportDataProvider::SettingsSheetShower& Shower()
{
    static CCalvetroReportDataProvider::SettingsSheetShower shower;
    return shower;
}

void StartTimer(CCalvetroReportDataProvider::TimerId id, int ms)
{
    if (Starter()) {
        Starter()(id, ms);
        return;
    }
    // The lambda carries the id and not the provider, which may be destroyed before the tick; the
    // registry then yields null.
    QTimer::singleShot(ms, [id] { CCalvetroReportDataProvider::SettingsTimerProc(id); });
}

} // namespace

void CCalvetroReportDataProvider::SetTimerStarter(TimerStarter starter)
{
    Starter() = std::move(starter);
}

void CCalvetroReportDataProvider::SetSettingsSheetShower(SettingsSheetShower shower)
{
    Shower() = std::move(shower);
}

void CCalvetroReportDataProvider::SettingsTimerProc(TimerId id)
{
    if (CCalvetroReportDataProvider* provider = Registry()[id])
        provider->ShowSettingsSheet();
}

CCalvetroReportDataProvider::CCalvetroReportDataProvider()
{
    m_request.provider = this;
}

CCalvetroReportDataProvider::~CCalvetroReportDataProvider()
{
    // ShowSettingsSheet resets the id to 0, so an entry is cleared here only if its tick is still
    // to come.
    if (m_request.timerId != 0)
        Registry()[m_request.timerId] = nullptr;
}

CString CCalvetroReportDataProvider::GetClientId()
{
    return ClientId;
}

CString CCalvetroReportDataProvider::GetDisplayName()
{
    return GetProductNameWithBitness(GetProductInfo());
}

CString CCalvetroReportDataProvider::GetHomePage()
{
    return GetProductInfo().homePage;
}

int CCalvetroReportDataProvider::ChangeSettings(QWidget* parent)
{
    // Stored before the pending check, so the latest window wins: calls with window A and then B
    // inside the 10 ms open one sheet, over B.
    m_request.parent = parent;
    if (m_request.timerId != 0)
        return 1;
    const TimerId id = NextTimerId();
    m_request.timerId = id;
    // The id and the entry must be in place before the timer starts, because a replaced starter
    // may tick inside the call and the tick needs both.
    Registry()[id] = this;
    StartTimer(id, SettingsDelayMs);
    return 1;
}

void CCalvetroReportDataProvider::ShowSettingsSheet()
{
    // The request is closed before the sheet appears. A ChangeSettings call made while the sheet
    // is open can then start a new timer instead of being taken for a repeat.
    Registry()[m_request.timerId] = nullptr;
    m_request.timerId = 0;
    // The sheet may run a modal loop in which the caller lets the provider go.
    const CRefcountPtr<CCalvetroReportDataProvider> keepAlive(this);
    QWidget* parent = m_request.parent.data();
    if (Shower()) {
        Shower()(parent, ApplicationSettingsDialog::pageReports);
        return;
    }
    ApplicationSettingsDialog sheet(parent, ApplicationSettingsDialog::pageReports);
    sheet.exec();
}

bool CCalvetroReportDataProvider::ShowAbout(QWidget* parent)
{
    return AppCommandTarget::ShowAboutWindow(parent) != nullptr;
}

void CCalvetroReportDataProvider::GetPolicyScheme(CReportPolicySchemePtr& scheme)
{
    scheme = CReportPolicyScheme::Create();
}

void CCalvetroReportDataProvider::GetClipartScheme(CReportClipartSchemePtr& scheme)
{
    scheme = CreateReportClipartScheme();
}

void CCalvetroReportDataProvider::GetGlobalFieldScheme(CReportFieldSchemePtr& scheme)
{
    scheme = DocumentFieldScheme::Instance().GetScheme();
}

int CCalvetroReportDataProvider::ConvertNotationsToFieldScheme(const CLegacyNotations& notations,
                                                               CReportFieldScheme& scheme)
{
    try {
        CNotationsReportFieldBuilder::CreateFieldScheme(notations, scheme);
    } catch (const CException&) {
        // A failed conversion is reported as 0 and not thrown; fields already added to the scheme
        // are not removed here.
        return 0;
    }
    return 1;
}

int CCalvetroReportDataProvider::BuildNotationFieldScheme(const CString& key, CReportFieldScheme& scheme)
{
    NotationsBriefcase* briefcase = CMainFrame::GetNotationsBriefcase();
    if (!briefcase)
        return 0;
    // The shared pointer keeps the notations alive through the conversion. No briefcase, no
    // notations for the key and a failed conversion all give the same 0.
    const std::shared_ptr<const CLegacyNotations> notations =
        briefcase->GetSelectedNotations(key.toQString());
    return notations ? ConvertNotationsToFieldScheme(*notations, scheme) : 0;
}

int CCalvetroReportDataProvider::GetNotationFieldScheme(const CString& key, CReportFieldSchemePtr& scheme)
{
    // The caller's scheme is replaced before the build, so after the throw below it no longer
    // holds its former value.
    scheme = CReportFieldScheme::Create();
    const int result = BuildNotationFieldScheme(key, *scheme);
    if (result == 0)
        throw CReportError(CReportError::Fail, "The notations of the key give no fields.");
    return result;
}

bool CCalvetroReportDataProvider::SelectNotationFieldScheme(QWidget* parent, CReportFieldSchemePtr& scheme)
{
    try {
        NotationsBriefcase* briefcase = CMainFrame::GetNotationsBriefcase();
        if (!briefcase)
            return false;
        CNotationsBriefcaseDialog dialog(briefcase->GetBriefcase(), parent);
        // Accepting the dialog without a selected name counts as a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.GetSelectedName().isEmpty())
            return false;
        const std::unique_ptr<CLegacyNotations> notations =
            briefcase->GetBriefcase().LoadSet(dialog.GetSelectedName());
        if (!notations)
            return false;
        // Built in a local pointer and handed over only on success, so the caller's scheme stays
        // as it was on a cancel or an error.
        CReportFieldSchemePtr chosen = CReportFieldScheme::Create();
        if (ConvertNotationsToFieldScheme(*notations, *chosen) == 0)
            throw CReportError(CReportError::Fail, "The notations give no fields.");
        scheme = chosen;
        return true;
    } catch (const CReportError&) {
        // Passes the library's own errors on unchanged, including the one thrown above; other
        // framework exceptions are turned into CReportError below with their message kept.
        throw;
    } catch (const CException& error) {
        throw CReportError(CReportError::Fail, error.GetErrorMessage());
    }
}

void CCalvetroReportDataProvider::StartFrameEditor(const CReportFrameRecord& frame,
                                                   const IReportFrameEditorFeedbackPtr& feedback,
                                                   IReportFrameEditorPtr& editor)
{
    editor = IReportFrameEditorPtr(new CalvetroReportFrameEditor(GetExportDpiSource(), frame, feedback));
}

bool CCalvetroReportDataProvider::GetFrameData(const CString& frameId, IReportFrameDataPtr& data)
{
    // Opening must come first, since the document and its current frame number are read afterwards
    // to describe the image just opened.
    if (!OpenReportFrame(frameId, false))
        return false;
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return false;
    data = IReportFrameDataPtr(
        new CCalvetroReportFrameData(GetExportDpiSource(), *document, document->GetCurrentFrame(), 1));
    return true;
}

IReportDataProviderPtr CreateReportDataProvider()
{
    return IReportDataProviderPtr(new CCalvetroReportDataProvider());
}

} // namespace tessaro
