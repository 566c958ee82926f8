/*
 * Sends an e-mail when a condition fires, with optional text sections and a picture of the live
 * document. Activate creates a sender for the active mail server, CreateExecutionObject binds that
 * sender and a copy of the parameters into an execution, and the execution's Run builds body and
 * attachment and calls Send. The sender reports back through the OnMail methods, which write the
 * event log. m_mutex guards m_sender and m_params; senders are swapped into a local under it and
 * released after it. The parameters are saved and loaded as one block after the base class's own
 * data.
 */
#include "automation/ActionRoutineEmail.h"

#include "acquisition/CalvetroActionRoutineExe.h"
#include "acquisition/NorvalyAutomationExtra.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ConditionsListControlDataSource.h"
#include "automation/EmailActionDialog.h"
#include "automation/EmailServerSettings.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDrawer.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"
#include "platform/vossik/EmailAddresses.h"

#include <QBuffer>
#include <QImageWriter>

#include <utility>

namespace tessaro {

namespace {

// Handed to each section builder, so all sections share one layout.
constexpr const char* Separator = ": ";
constexpr const char* LineEnd = "\r\n";
// The drawing of the e-mail's picture: a large zoom of at least 1:1 on white.
constexpr int PictureLayoutMode = ThermoDrawerStandard::LayoutLargeZoomAtLeast1;

// A function-local static is built on first use, so the builders can be registered at whatever
// point of start-up.
EmailOutputStatusTexts& OutputTexts()
{
    static EmailOutputStatusTexts texts;
    return texts;
}

CString DisplayName()
{
    return TranslateText("TA002384", "E-mail");
}

// "## <title> ##\r\n" and the section's text, when the builder wrote some.
void AppendSection(CString& body, const char* key, const char* title, bool written, const CString& text)
{
    if (!written)
        return;
    body += CString("## ") + TranslateText(key, title) + " ##" + LineEnd + text;
}

// Leaves the bracket open on purpose: X and Y give " [X, Y", and the caller adds "]" or first a
// curl code.
CString Brackets(const CString& addresses, const CString& subject)
{
    return " [" + addresses + ", " + subject;
}

} // namespace

void SetEmailOutputStatusTexts(EmailOutputStatusTexts texts)
{
    OutputTexts() = std::move(texts);
}

// The body stays empty for an image without automation state. The alarm and measurement sections
// also need the automation extra, while the conditions section reads the state alone, so a frame
// without the extra can still list its conditions.
void BuildEmailBody(const CThermo& image, int options, CString& text)
{
    text.Empty();
    const std::optional<NorvalyAutomationState>& state = image.GetAutomationState();
    if (!state)
        return;
    const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(&image);
    const EmailOutputStatusTexts& builders = OutputTexts();
    CString section;
    if (extra && (options & EmailActionRoutineParams::OptionAlarms)) {
        // A builder that was not registered counts as nothing written, and AppendSection then
        // leaves out the heading too.
        const bool written = builders.alarms && builders.alarms(*extra, Separator, LineEnd, section);
        AppendSection(text, "TA001870", "Alarms and Signals", written, section);
    }
    if (extra && (options & EmailActionRoutineParams::OptionMeasurementOutputs)) {
        // Separates this section from the one before; the test keeps the body from opening with an
        // empty line.
        if (!text.IsEmpty())
            text += LineEnd;
        section.Empty();
        const bool written =
            builders.measurements && builders.measurements(*extra, Separator, LineEnd, section);
        AppendSection(text, "TA001259", "Measurement Outputs", written, section);
    }
    if (options & EmailActionRoutineParams::OptionConditions) {
        if (!text.IsEmpty())
            text += LineEnd;
        const bool written = BuildConditionStatesText(state->conditionStates, Separator, LineEnd, section);
        AppendSection(text, "RT017", "Conditions", written, section);
    }
}

QImage RenderDocumentBitmap(const ThermoDoc* document)
{
    if (!document)
        return {};
    // The cast is needed because the drawer takes a non-const document. A null document gave a
    // null image above, which RenderDocumentJpeg turns into an empty attachment.
    ThermoDrawerStandard drawer(const_cast<ThermoDoc&>(*document), DpiSource{}, PictureLayoutMode,
                                QColor(0xFF, 0xFF, 0xFF));
    return ThermoDocPainter::RenderToBitmap(drawer, true);
}

QByteArray RenderDocumentJpeg(const ThermoDoc* document)
{
    const QImage picture = RenderDocumentBitmap(document);
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // A failed write returns an empty array instead of the bytes written so far, so no truncated
    // picture is attached.
    if (!writer.write(picture))
        return {};
    return bytes;
}

// ---- Execution ---------------------------------------------------------------------------------

// One e-mail about the frame the condition fired on, sent when that frame reaches the live
// document. It keeps the routine (the sender's result handler) and the sender of its activation.
class ActionRoutineEmail::ExeObject final : public CalvetroActionRoutineExe
{
public:
    // The parameters are copied when the condition fires, so a later SetParams does not change an
    // e-mail already on its way.
    ExeObject(CRefcountPtr<ActionRoutineEmail> routine, CRefcountPtr<OverlappedMailAlarmSender> sender,
              EmailActionRoutineParams params)
        : m_routine(std::move(routine)), m_sender(std::move(sender)), m_params(std::move(params))
    {}

    // The controller asks with mode 1 at pass 2, so this execution is ready on the very frame that
    // triggered it.
    bool IsReady(int mode) const override { return mode == 1 || mode == 2; }
    // Nothing to collect during the passes: Run reads what it needs from the delivered frame and
    // the document.
    void OnProcessFramePass(int, RealtimeSupply*, CThermo*) override {}
    void Run(RealtimeSupply*, ThermoDoc* document, CThermo* frame) override
    {
        CString body;
        // The delivered frame is preferred because it carries the state of the condition that
        // fired; the document's image is only a fallback. With neither, the e-mail still goes out
        // with an empty body.
        const CThermo* image = frame ? frame : (document ? document->GetThermo() : nullptr);
        if (image)
            BuildEmailBody(*image, m_params.options, body);
        QByteArray attachment;
        // The picture is drawn from the document, not from the frame passed in, and stays empty
        // when the option bit is off or there is no document.
        if (m_params.options & EmailActionRoutineParams::OptionSnapshot)
            attachment = RenderDocumentJpeg(document);
        m_sender->Send(m_params.addresses, m_params.subject, body, attachment);
    }

private:
    // Declared first, released last: the sender (which may finish an e-mail on release) goes
    // before its handler.
    CRefcountPtr<ActionRoutineEmail> m_routine;
    // A reference of its own, so an execution still waiting for delivery can send after Deactivate
    // has cleared the routine's sender.
    CRefcountPtr<OverlappedMailAlarmSender> m_sender;
    EmailActionRoutineParams m_params;
};

// ---- Routine -------------------------------------------------------------------------------------

ActionRoutineEmail::~ActionRoutineEmail()
{
    // The local is released at the end of the destructor body, outside the lock and while the
    // routine's members still exist, because the sender may finish an e-mail then.
    CRefcountPtr<OverlappedMailAlarmSender> sender;
    {
        CLock2 lock(m_mutex);
        std::swap(m_sender, sender);
    }
}

CString ActionRoutineEmail::GetTypeId() const
{
    return TypeId;
}

CString ActionRoutineEmail::GetTypeDisplayName() const
{
    return DisplayName();
}

CString ActionRoutineEmail::GetDescription() const
{
    return DisplayName() + ": " + GetParams().subject;
}

QWidget* ActionRoutineEmail::CreateOptionsDialog(QWidget* parent, const ActionConstIO&)
{
    return new EmailActionDialog(*this, parent);
}

// Checks the stored parameters, not the page's controls, so edits must have been stored first. The
// checks run in the order addresses, subject, server, and the first failure ends them with the
// focus on its control. With a null or foreign page the result is the same, only without moving
// the focus.
bool ActionRoutineEmail::ValidateOptions(QWidget* page)
{
    const EmailActionRoutineParams params = GetParams();
    auto* dialog = dynamic_cast<EmailActionDialog*>(page);
    if (!IsValidEmailAddresses(params.addresses)) {
        if (dialog)
            dialog->FocusControl(EmailActionDialog::AddressesId);
        return false;
    }
    if (params.subject.IsEmpty()) {
        if (dialog)
            dialog->FocusControl(EmailActionDialog::SubjectId);
        return false;
    }
    const CustomMailServerParams& server = EmailServerSettings::Instance().GetActiveServer();
    // A server needs both a host name and a nonzero port; when either is missing, its settings are
    // opened right away.
    if (server.smtp.IsEmpty() || server.port == 0) {
        if (dialog) {
            dialog->FocusControl(EmailActionDialog::ServerSettingsId);
            dialog->OpenServerSettings();
        }
        return false;
    }
    return true;
}

void ActionRoutineEmail::Activate(const ActionIO&)
{
    // The server is read once per activation and given to the new sender.
    const CustomMailServerParams& server = EmailServerSettings::Instance().GetActiveServer();
    if (!server.verifyCertificate)
        SystemLog::Instance().Warning("The e-mail action sends through " + server.smtp +
                                          " without checking the server's certificate: e-mails and the login "
                                          "can be read and changed on the way.",
                                      CDateTime::GetUTCSystemTime());
    // The previous sender (if any) is released after the lock: it may finish an e-mail first.
    CRefcountPtr<OverlappedMailAlarmSender> sender(new OverlappedMailAlarmSender(server, this));
    // Declared after the local sender and therefore destroyed before it: the mutex is free again
    // when the swapped-out sender is released.
    CLock2 lock(m_mutex);
    std::swap(m_sender, sender);
}

// From the swap on, IsActive is false and no new executions are made; those already made keep
// their own reference to the sender.
void ActionRoutineEmail::Deactivate()
{
    CRefcountPtr<OverlappedMailAlarmSender> sender;
    {
        CLock2 lock(m_mutex);
        std::swap(m_sender, sender);
    }
}

bool ActionRoutineEmail::IsActive() const
{
    CLock2 lock(m_mutex);
    return m_sender != nullptr;
}

// Returns a copy taken under the lock, so callers get addresses, subject and options that belong
// together and work on them without holding the mutex.
EmailActionRoutineParams ActionRoutineEmail::GetParams() const
{
    CLock2 lock(m_mutex);
    return m_params;
}

void ActionRoutineEmail::SetParams(const EmailActionRoutineParams& params)
{
    CLock2 lock(m_mutex);
    m_params = params;
}

bool ActionRoutineEmail::CreateExecutionObject(ProcessControlSession*,
                                               CRefcountPtr<ActionRoutineExe>& execution) const
{
    // One lock covers both the sender check and the copies, so a concurrent Deactivate or
    // SetParams cannot fall between them. On false, the caller's pointer is left unchanged.
    CLock2 lock(m_mutex);
    if (!m_sender)
        return false;
    // The cast is needed because the execution keeps a non-const reference to the routine, which
    // stays alive as long as the execution does.
    execution = new ExeObject(CRefcountPtr<ActionRoutineEmail>(const_cast<ActionRoutineEmail*>(this)),
                              m_sender, m_params);
    return true;
}

void ActionRoutineEmail::OnMailSkipped(const CString& addresses, const CString& subject)
{
    SystemLog::Instance().Warning(
        TranslateText("TA002385", "E-mail notification was skipped - more than one e-mail at a time.") +
            Brackets(addresses, subject) + "]",
        CDateTime::GetUTCSystemTime());
}

void ActionRoutineEmail::OnMailSent(const CString& addresses, const CString& subject)
{
    SystemLog::Instance().Info(TranslateText("TA002386", "E-mail notification was sent successfully.") +
                                   Brackets(addresses, subject) + "]",
                               CDateTime::GetUTCSystemTime());
}

void ActionRoutineEmail::OnMailFailed(const CString& addresses, const CString& subject, int code,
                                      const CString& reason)
{
    SystemLog& log = SystemLog::Instance();
    const CDateTime now = CDateTime::GetUTCSystemTime();
    // Hitting the frequency limit is an expected outcome: it is logged as a warning and returns
    // before the error state is set.
    if (code == OverlappedMailAlarmSender::FrequencyLimitCode) {
        log.Warning(
            TranslateText("TA002387", "E-mail notification was skipped by the frequency limit rule.") +
                Brackets(addresses, subject) + "]",
            now);
        return;
    }
    CString curl;
    // Other codes carry the curl result shifted by the offset: a code of offset + 7 is logged as
    // ", curl:7]", which also closes the bracket.
    curl.Format(", curl:%d]", code - OverlappedMailAlarmSender::CurlCodeOffset);
    log.Error(TranslateText("TA002388", "E-mail notification was not sent because of an error.") +
                  Brackets(addresses, subject) + curl + (reason.IsEmpty() ? CString() : " " + reason),
              now);
    // Only real send failures reach this line; skipped and rate-limited e-mails leave the error
    // state alone.
    log.SetErrorState(MailErrorStateBit);
}

void ActionRoutineEmail::SaveImpl(IOStream& out) const
{
    CalvetroActionRoutine::SaveImpl(out);
    // Works on a copy, so the mutex is not held while the stream is written. The block and key
    // names must match those LoadImpl compares with.
    const EmailActionRoutineParams params = GetParams();
    out.BeginBlock("params");
    out.WriteStr("subject", params.subject);
    out.WriteStr("addresses", params.addresses);
    out.WriteInt("options", params.options);
    out.EndBlock();
}

void ActionRoutineEmail::BeforeLoadImpl(IIStream& in)
{
    CalvetroActionRoutine::BeforeLoadImpl(in);
    // Resets to the defaults first, so loading data without a "params" block does not keep the
    // values from before.
    SetParams(EmailActionRoutineParams());
}

bool ActionRoutineEmail::LoadImpl(IIStream& in, const CString& key)
{
    // The base class gets each key first. True means the key's value has been consumed; false
    // leaves an unknown key to the caller.
    if (CalvetroActionRoutine::LoadImpl(in, key))
        return true;
    if (key != "params")
        return false;
    // Filled locally and stored in one step after the block, so no half-loaded set is visible
    // through GetParams. Keys absent from the block keep their defaults.
    EmailActionRoutineParams params;
    in.EnterBlock();
    CString inner;
    while (in.ReadKey(inner)) {
        if (inner == "subject")
            params.subject = in.ReadStr();
        else if (inner == "addresses")
            params.addresses = in.ReadStr();
        else if (inner == "options")
            params.options = in.ReadInt();
        else
            in.SkipValue();
    }
    SetParams(params);
    return true;
}

// ---- Factory -------------------------------------------------------------------------------------

void ActionRoutineEmailFactory::GetTypeIds(std::vector<CString>& ids) const
{
    // Appends to the list, so ids that are already in it stay.
    ids.emplace_back(ActionRoutineEmail::TypeId);
}

CString ActionRoutineEmailFactory::GetTypeDisplayName(const CString& typeId) const
{
    // A type id of another factory gives an empty name.
    return typeId == ActionRoutineEmail::TypeId ? DisplayName() : CString();
}

bool ActionRoutineEmailFactory::CreateRoutine(const CString& typeId,
                                              CRefcountPtr<ActionRoutine>& routine) const
{
    // For a foreign type id the caller's pointer stays as it was.
    if (typeId != ActionRoutineEmail::TypeId)
        return false;
    // The new routine has default parameters and no sender, so it makes no executions until it is
    // activated.
    routine = new ActionRoutineEmail();
    return true;
}

} // namespace tessaro
