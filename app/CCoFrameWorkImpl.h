#pragma once
// CCoFrameWorkImpl: the current image's frame work as other programs see it over the D-Bus session
// bus (interface org.calvetro.IFrameWork at CPeModule::FrameWorkPath): whether a document is open,
// the current image's path, saving and loading the analysis collection, and the report tag
// replacement. The document is reached through the registered AutomationDocumentService.
//
// A collection is written only to an absolute path that names a regular file or a new one in an
// existing folder (AutomationErrors::BadPath otherwise); a failed load or save is reported with
// the reader's or writer's reason. Tags are replaced by the report subsystem's replacer
// (SetTagReplacer); without one, ReplaceTag fails with AutomationErrors::NotAvailable. The clip-art
// calls succeed and give nothing; Collection always fails.
//
// Owned by the CCoApplicationImpl. User-interface thread only.
#include "app/AutomationObject.h"

#include <QString>

#include <functional>
#include <optional>

namespace tessaro {

class CCoFrameWorkImpl : public AutomationObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.calvetro.IFrameWork")
    // Whether a document is open.
    Q_PROPERTY(bool Available READ GetAvailable)

public:
    // Gives the replacement text of a report tag; no value for a tag it does not know.
    using TagReplacer = std::function<std::optional<QString>(const QString& tag)>;
    // The report subsystem registers its replacer at start-up (empty: none).
    static void SetTagReplacer(TagReplacer replacer);

    explicit CCoFrameWorkImpl(QObject* parent = nullptr);

    bool GetAvailable();

public Q_SLOTS:
    // The path or name of the current image; fails without a document. A method, not a property:
    // a property read cannot answer with an error.
    QString Path();
    // Always fails: the collection is not offered as an object.
    void Collection();
    // Writes the document's analysis collection to `path` and remembers the path.
    void SaveCollection(const QString& path);
    // Reads a collection file into the document; an empty path empties its analysis layout.
    void LoadCollection(const QString& path);
    QString ReplaceTag(const QString& tag);
    void EnumCliparts();
    void SupportClipart();
    void GetClipartInfo();
    void TestClipartByID();
    void SaveClipartByID();

private:
    static TagReplacer& Replacer();
};

} // namespace tessaro
