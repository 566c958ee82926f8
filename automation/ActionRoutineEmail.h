#pragma once
// ActionRoutineEmail: the action that sends an e-mail about the live frame its condition fired on.
// When that frame reaches the user-interface thread, the e-mail is composed (BuildEmailBody, and a
// JPEG picture of the live document when asked) and handed to the sender made at activation for
// the server that was active then (EmailServerSettings). Every outcome is written to the event
// log (and so shown in the Messages pane), a failure with its reason in words after libcurl's code;
// a failure also sets event-log error-state bit 512.
//
// Option bits (EmailActionRoutineParams::options): 1 attach a picture, 2 the alarm and signal
// outputs, 4 the measurement outputs, 8 the condition states.
//
// The alarm and measurement sections come from the devices subsystem above this one, which
// installs their texts at start-up (SetEmailOutputStatusTexts); without them those sections are
// left out.
//
// Reference counted. m_mutex guards the parameters and the sender between the dialog and
// activation (user-interface thread) and the making of executions (frame worker). The result
// notifications come from the sender's thread and only format and log.
#include "automation/CalvetroActionRoutine.h"
#include "platform/dravune/Lock.h"
#include "platform/vossik/OverlappedMailAlarmSender.h"
#include "platform/zentaro/ActionRoutineFactory.h"

#include <QByteArray>
#include <QImage>

#include <functional>

namespace tessaro {

class CThermo;
class NorvalyAutomationExtra;
class ThermoDoc;

struct EmailActionRoutineParams
{
    enum Option : int
    {
        OptionSnapshot = 1,
        OptionAlarms = 2,
        OptionMeasurementOutputs = 4,
        OptionConditions = 8,
    };
    CString subject;
    CString addresses;
    int options = OptionSnapshot | OptionAlarms;

    friend bool operator==(const EmailActionRoutineParams&, const EmailActionRoutineParams&) = default;
};

// The status texts of the outputs, as lines "<name><separator><value><lineEnd>": each answers
// whether it wrote text.
struct EmailOutputStatusTexts
{
    using Builder = std::function<bool(const NorvalyAutomationExtra& extra, const CString& separator,
                                       const CString& lineEnd, CString& text)>;
    Builder alarms;       // alarm and signal outputs
    Builder measurements; // measurement (analog) outputs
};
void SetEmailOutputStatusTexts(EmailOutputStatusTexts texts);

// The e-mail's text about the frame: the sections the options ask for, each "## <title> ##"
// followed by its lines, all ending with "\r\n"; empty for an image without automation state.
void BuildEmailBody(const CThermo& image, int options, CString& text);
// A picture of the document with its temperature scale; null when it cannot be drawn.
QImage RenderDocumentBitmap(const ThermoDoc* document);
// The document's picture as JPEG bytes; empty when there is none.
QByteArray RenderDocumentJpeg(const ThermoDoc* document);

class ActionRoutineEmail final : public CalvetroActionRoutine, public OverlappedMailAlarmResultHandler
{
public:
    static constexpr const char* TypeId = "email_notification";
    // The event-log error-state bit of an e-mail that was not sent.
    static constexpr std::uint32_t MailErrorStateBit = 512;

    ActionRoutineEmail() = default;
    // Drops the sender first, so that an e-mail still in flight reports while the routine lives.
    ~ActionRoutineEmail() override;

    CString GetTypeId() const override;
    CString GetTypeDisplayName() const override;
    CString GetDescription() const override;
    QWidget* CreateOptionsDialog(QWidget* parent, const ActionConstIO& io) override;
    // The addresses, the subject and the active server's host and port, in that order. With the
    // page, the first that fails takes the focus to its control (the server: the "Server
    // settings" button, and the server dialog opens).
    bool ValidateOptions(QWidget* page) override;
    // Makes the sender for the server active now; with its certificate check off, logs a warning.
    void Activate(const ActionIO& io) override;
    void Deactivate() override;

    EmailActionRoutineParams GetParams() const;
    void SetParams(const EmailActionRoutineParams& params);
    bool IsActive() const;

    void OnMailSkipped(const CString& addresses, const CString& subject) override;
    void OnMailSent(const CString& addresses, const CString& subject) override;
    void OnMailFailed(const CString& addresses, const CString& subject, int code,
                      const CString& reason) override;

protected:
    bool CreateExecutionObject(ProcessControlSession* session,
                               CRefcountPtr<ActionRoutineExe>& execution) const override;
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    class ExeObject;

    mutable CMutex m_mutex; // guards m_params and m_sender
    EmailActionRoutineParams m_params;
    CRefcountPtr<OverlappedMailAlarmSender> m_sender;
};

class ActionRoutineEmailFactory final : public ActionRoutineFactory
{
public:
    void GetTypeIds(std::vector<CString>& ids) const override;
    CString GetTypeDisplayName(const CString& typeId) const override;
    bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const override;
};

} // namespace tessaro
