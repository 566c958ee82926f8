#pragma once
// Fixtures of the camera-link tests: a projects folder of their own (project files written as
// text, opened as the current project of a Project object; the application profile points into
// the folder), and a document that the setup dialog's Start closes.
#include "app/Project.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tessaro::test {

class ProjectFolder
{
public:
    ProjectFolder()
    {
        m_folder = m_dir.filePath(QStringLiteral("Projects"));
        QDir().mkpath(m_folder);
        WinAppRegistry::SetProfilePath(m_dir.filePath(QStringLiteral("profile.ini")));
    }
    ~ProjectFolder() { WinAppRegistry::SetProfilePath(QString()); }
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;

    // Writes "<name>.pproj" with the sections given in the stream's text form.
    bool Write(const char* name, const QByteArray& sections) const
    {
        QFile file(m_folder + "/" + name + ".pproj");
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write("calvetro-stream 1\n" + sections) > 0;
    }
    // The project of that name as the current project (a new one when the file is missing).
    std::unique_ptr<Project> Open(const char* name) const
    {
        WinAppRegistry("").SetString("CurrentProject", name);
        return std::make_unique<Project>(m_folder, 0);
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

// A document that, when closed, is replaced by a new empty one (as the program opens the live
// document for the first frame), or that the user keeps open.
class ClosingDocument : public ThermoDoc
{
public:
    explicit ClosingDocument(bool keep) : m_keep(keep) {}
    void OnCloseDocument() override
    {
        if (m_keep)
            return;
        ThermoDoc::OnCloseDocument();
        next.emplace();
    }
    std::optional<ThermoDoc> next;

private:
    bool m_keep;
};

} // namespace tessaro::test
