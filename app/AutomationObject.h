#pragma once
// AutomationObject: the base of the objects that other programs drive over the D-Bus session bus
// (CCoApplicationImpl, CCoSequenceImpl, CCoFrameWorkImpl). A call that fails answers the client
// with a D-Bus error whose name says the kind of failure (the names below) and whose message says
// why; the last failure is also kept, so that a caller in the same process (and the tests) reads
// it after the call. Every exported call begins with BeginCall, which forgets the last failure.
//
// User-interface thread only: the bus delivers the calls from the event loop.
#include <QDBusContext>
#include <QObject>
#include <QString>

namespace tessaro {

namespace AutomationErrors {
// No thermal image document is open.
inline constexpr char NoDocument[] = "org.calvetro.Error.NoDocument";
// A frame index outside the document's sequence.
inline constexpr char IndexOutOfRange[] = "org.calvetro.Error.IndexOutOfRange";
// A path that is not absolute, names no file of the kind asked for, or cannot be written to.
inline constexpr char BadPath[] = "org.calvetro.Error.BadPath";
// The file is there but could not be loaded or saved; the message gives the reader's reason.
inline constexpr char LoadFailed[] = "org.calvetro.Error.LoadFailed";
inline constexpr char SaveFailed[] = "org.calvetro.Error.SaveFailed";
// Arguments of the right type that the call cannot use (an empty list).
inline constexpr char InvalidArgs[] = "org.freedesktop.DBus.Error.InvalidArgs";
// What the program does not offer (no main window, no report tag replacer, the collection object).
inline constexpr char NotAvailable[] = "org.calvetro.Error.NotAvailable";
} // namespace AutomationErrors

class AutomationObject : public QObject, protected QDBusContext
{
    // The bus finds the call's context through the meta-object's cast to QDBusContext.
    Q_OBJECT
public:
    struct Error
    {
        QString name;    // one of AutomationErrors; empty when the last call succeeded
        QString message; // the reason, for people
    };

    // The failure of the last call, or an empty error when it succeeded.
    const Error& GetLastError() const { return m_lastError; }

protected:
    explicit AutomationObject(QObject* parent = nullptr) : QObject(parent) {}

    void BeginCall() { m_lastError = Error(); }
    // Records the failure and, for a call that came over the bus, answers it with the error (the
    // call's own return value is then not sent). Returns false, for `return Fail(...)`.
    bool Fail(const char* name, const QString& message);

private:
    Error m_lastError;
};

} // namespace tessaro
