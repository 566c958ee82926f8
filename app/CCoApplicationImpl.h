#pragma once
// CCoApplicationImpl: the one application object that other programs drive over the D-Bus session
// bus (interface org.calvetro.IApplication at CPeModule::ApplicationPath). It owns the sequence
// and frame-work objects (children: they live exactly as long as it) and hands out their object
// paths. Every client talks to the same object.
//
// Values that always exist are D-Bus properties; a value that can fail to exist (the main window)
// is a method, since a property read cannot answer with an error. GetLastError (AutomationObject)
// tells an in-process caller why a call failed. User-interface thread only.
#include "app/AutomationObject.h"

#include <QDBusObjectPath>

namespace tessaro {

class CCoSequenceImpl;
class CCoFrameWorkImpl;

class CCoApplicationImpl : public AutomationObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.calvetro.IApplication")
    // Whether the main window exists and is shown (SetVisible changes it).
    Q_PROPERTY(bool Visible READ GetVisible)
    Q_PROPERTY(QString DisplayName READ GetDisplayName)
    // The program folder, without a trailing separator.
    Q_PROPERTY(QString ApplicationDirectory READ GetApplicationDirectory)
    // The object paths of the sequence and frame-work objects.
    Q_PROPERTY(QDBusObjectPath Sequence READ GetSequence)
    Q_PROPERTY(QDBusObjectPath ActiveFrameWork READ GetActiveFrameWork)

public:
    explicit CCoApplicationImpl(QObject* parent = nullptr);
    ~CCoApplicationImpl() override;

    bool GetVisible();
    QString GetDisplayName();
    QString GetApplicationDirectory();
    QDBusObjectPath GetSequence();
    QDBusObjectPath GetActiveFrameWork();

    CCoSequenceImpl& GetSequenceObject() { return *m_sequence; }
    CCoFrameWorkImpl& GetFrameWorkObject() { return *m_frameWork; }

public Q_SLOTS:
    // Hands the controls to the user (true) or takes them away (false) and shows or hides the main
    // window; fails without a main window.
    void SetVisible(bool visible);
    // The main window's native window id; fails without a main window.
    qulonglong MainWnd();
    // The program version: 7, 6, 25.
    void GetVersion(int& major, int& minor, int& build);

private:
    CCoSequenceImpl* m_sequence;   // child
    CCoFrameWorkImpl* m_frameWork; // child
};

} // namespace tessaro
