/*
 * Serves the document-related automation calls: it checks the client's path, passes the work to
 * the registered document service and turns a false result into a named error. The document is
 * looked up in every call that needs it and is not kept, so a document closed between two calls is
 * noticed. Report tags take a separate route, through a replacer shared by all instances.
 */
#include "app/CCoFrameWorkImpl.h"

#include "app/AutomationDocumentService.h"
#include "platform/dravune/DravunePaths.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace {

// Why a client may not have a file written at `path`; empty when it may: an absolute path that
// names a regular file (not a link) or a new file in an existing folder, as the file system
// resolves it (`resolved` then names that file).
QString WhyNotWritable(const QString& path, QString& resolved)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QStringLiteral("The path must be absolute: \"%1\".").arg(path);
    // The later tests and the writing use the resolved name, while the messages quote the path the
    // client gave.
    resolved = ResolvePathOfFile(path);
    if (resolved.isEmpty())
        return QStringLiteral("There is no folder for \"%1\".").arg(path);
    const QFileInfo file(resolved);
    // exists() follows links and gives false for a link without a target, so isSymLink must be
    // asked as well. A name that does not exist yet passes.
    if (file.isSymLink() || (file.exists() && !file.isFile()))
        return QStringLiteral("\"%1\" is no regular file.").arg(path);
    return QString();
}

} // namespace

CCoFrameWorkImpl::TagReplacer& CCoFrameWorkImpl::Replacer()
{
    // A local static is built on first use, so SetTagReplacer works even when called while other
    // globals are still being initialised.
    static TagReplacer replacer;
    return replacer;
}

void CCoFrameWorkImpl::SetTagReplacer(TagReplacer replacer)
{
    Replacer() = std::move(replacer);
}

CCoFrameWorkImpl::CCoFrameWorkImpl(QObject* parent) : AutomationObject(parent) {}

bool CCoFrameWorkImpl::GetAvailable()
{
    BeginCall();
    return AutomationDocumentService::GetWithDocument() != nullptr;
}

QString CCoFrameWorkImpl::Path()
{
    BeginCall();
    const AutomationDocumentService* document = AutomationDocumentService::GetWithDocument();
    if (!document) {
        Fail(AutomationErrors::NoDocument, AutomationDocumentService::NoDocumentText());
        return QString();
    }
    return document->GetImageSourceName().toQString();
}

void CCoFrameWorkImpl::Collection()
{
    BeginCall();
    Fail(AutomationErrors::NotAvailable, QStringLiteral("The collection is not offered as an object."));
}

void CCoFrameWorkImpl::SaveCollection(const QString& path)
{
    BeginCall();
    AutomationDocumentService* document = AutomationDocumentService::GetWithDocument();
    if (!document) {
        Fail(AutomationErrors::NoDocument, AutomationDocumentService::NoDocumentText());
        return;
    }
    QString resolved;
    if (const QString why = WhyNotWritable(path, resolved); !why.isEmpty()) {
        Fail(AutomationErrors::BadPath, why);
        return;
    }
    CString error;
    // Both texts go into one arg call, so a "%2" inside the path is not filled in by mistake.
    if (!document->SaveCollection(CString(resolved), error))
        Fail(AutomationErrors::SaveFailed,
             QStringLiteral("The collection cannot be saved to \"%1\": %2").arg(path, error.toQString()));
}

void CCoFrameWorkImpl::LoadCollection(const QString& path)
{
    BeginCall();
    AutomationDocumentService* document = AutomationDocumentService::GetWithDocument();
    if (!document) {
        Fail(AutomationErrors::NoDocument, AutomationDocumentService::NoDocumentText());
        return;
    }
    // An empty path is a reset request and must be caught before the absolute-path test, which
    // would refuse it.
    if (path.isEmpty()) {
        document->ResetCollection();
        return;
    }
    if (!QDir::isAbsolutePath(path)) {
        Fail(AutomationErrors::BadPath, QStringLiteral("The path must be absolute: \"%1\".").arg(path));
        return;
    }
    const QString resolved = ResolvePathOfFile(path);
    // Loading needs an existing file, so a name that SaveCollection would accept as a new file
    // fails here.
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile()) {
        Fail(AutomationErrors::BadPath, QStringLiteral("There is no file \"%1\".").arg(path));
        return;
    }
    CString error;
    if (!document->LoadCollection(CString(resolved), error))
        Fail(AutomationErrors::LoadFailed,
             QStringLiteral("The collection \"%1\" cannot be loaded: %2").arg(path, error.toQString()));
}

QString CCoFrameWorkImpl::ReplaceTag(const QString& tag)
{
    BeginCall();
    const TagReplacer& replacer = Replacer();
    if (!replacer) {
        Fail(AutomationErrors::NotAvailable, QStringLiteral("Reports are not available in this program."));
        return QString();
    }
    const std::optional<QString> text = replacer(tag);
    // No value means an unknown tag; a known tag whose text is empty is returned as an empty
    // string without an error.
    if (!text) {
        Fail(AutomationErrors::NotAvailable, QStringLiteral("The report tag \"%1\" is not known.").arg(tag));
        return QString();
    }
    return *text;
}

void CCoFrameWorkImpl::EnumCliparts()
{
    // Clearing the last error is the whole effect, so the client receives an empty success reply.
    BeginCall();
}

void CCoFrameWorkImpl::SupportClipart()
{
    BeginCall();
}

void CCoFrameWorkImpl::GetClipartInfo()
{
    BeginCall();
}

void CCoFrameWorkImpl::TestClipartByID()
{
    BeginCall();
}

void CCoFrameWorkImpl::SaveClipartByID()
{
    BeginCall();
}

} // namespace tessaro
