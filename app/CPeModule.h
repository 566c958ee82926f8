#pragma once
// CPeModule: the program as a D-Bus server on the user's session bus.
//
// Names. Instance 0 of the program owns the bus name "org.calvetro.Calvetro"; a further instance
// n (its index, counted from 0) owns "org.calvetro.Calvetro<n + 1>", the number it shows in its
// window title ("org.calvetro.Calvetro2" for the second one). The one application object lives at
// ApplicationPath (interface org.calvetro.IApplication), its sequence object at SequencePath
// (org.calvetro.ISequence) and its frame-work object at FrameWorkPath (org.calvetro.IFrameWork);
// every client talks to these same objects.
//
// Registration. RegisterServer installs the D-Bus service file of instance 0's name for the
// current user ($XDG_DATA_HOME/dbus-1/services/org.calvetro.Calvetro.service), so that a client
// calling the name starts the program (the running executable, with the automation switch) when
// it does not run; UnregisterServer removes the file. Start-up registers the objects on the bus
// (RegisterClassObjects) and shut-down takes them off again (RevokeClassObjects).
//
// User-interface thread only.
#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <memory>

namespace tessaro {

class CCoApplicationImpl;

class CPeModule
{
public:
    static constexpr char ServiceName[] = "org.calvetro.Calvetro";
    static constexpr char ApplicationPath[] = "/org/calvetro/Application";
    static constexpr char SequencePath[] = "/org/calvetro/Sequence";
    static constexpr char FrameWorkPath[] = "/org/calvetro/FrameWork";
    // The command-line switch a start by the bus carries: no user is at the controls.
    static constexpr char AutomationSwitch[] = "--Automation";

    // The bus name of an instance (see above).
    static QString GetServiceName(int instanceIndex);
    static QString GetServiceFilePath();
    // The service file's text for an executable. Empty when the path is not absolute or holds a
    // character that the file cannot carry safely (control characters, backslashes).
    static QString MakeServiceFile(const QString& executablePath);
    // Writes the service file (through a temporary file renamed into place). False with the reason
    // in `error` when the path is unusable or the file cannot be written.
    static bool RegisterServer(const QString& executablePath, QString* error = nullptr);
    // Removes the service file; a file that is not there counts as removed.
    static bool UnregisterServer(QString* error = nullptr);

    // Serves on `connection` (the session bus by default).
    explicit CPeModule(QDBusConnection connection = QDBusConnection::sessionBus());
    ~CPeModule();
    CPeModule(const CPeModule&) = delete;
    CPeModule& operator=(const CPeModule&) = delete;

    // Makes the application object (once), registers the three objects and takes the instance's
    // bus name. False with the reason in `error` when the bus cannot be reached, an object path is
    // taken or the name is owned by another program; what was registered is taken off again.
    bool RegisterClassObjects(int instanceIndex, QString* error = nullptr);
    // Takes the objects and the name off the bus; nothing when they are not registered.
    void RevokeClassObjects();
    bool IsRegistered() const { return !m_serviceName.isEmpty(); }

    // The application object (null before RegisterClassObjects made it).
    CCoApplicationImpl* GetApplicationObject() const { return m_application.get(); }

private:
    QDBusConnection m_connection;
    std::unique_ptr<CCoApplicationImpl> m_application;
    QString m_serviceName;     // while registered
    QStringList m_objectPaths; // the paths this module registered
    bool m_ownsName = false;
};

} // namespace tessaro
