/*
 * Walks a notation tree depth first and turns its entries into report fields, field values or
 * table rows. One path list grows and shrinks with the walk, and keys and captions are made from
 * it. Scheme and values both take their keys from MakeFieldKey, which is what lets a template's
 * field find its value in an image. The overloads taking text parse it first and then pass the
 * tree to the static ones.
 */
#include "platform/pellisk/CNotationsReportFieldBuilder.h"

#include "platform/framework/Exceptions.h"
#include "platform/framework/TextTranslation.h"
#include "platform/pellisk/CLegacyNotations.h"
#include "platform/quillet/CNotationsTableData.h"
#include "platform/quillet/CReportFieldGroup.h"
#include "platform/quillet/CReportFieldScheme.h"
#include "platform/quillet/CReportFieldValueCollection.h"

#include <functional>
#include <vector>

namespace tessaro {

namespace {

// How a path reads in texts a user sees ("Object / Site").
const QString kPathSeparator = QStringLiteral(" / ");
// Notations are free text, as wide in a report table as the image's comments.
constexpr double kFieldWeight = 10.0;

// Calls visit (entry, path) for every entry of the tree, parents before their children.
void ForEachEntry(const std::vector<CNotationEntry>& entries, QStringList& path,
                  const std::function<void(const CNotationEntry&, const QStringList&)>& visit)
{
    // The same path object serves the whole walk: each name is pushed before the visit and popped
    // after the children, so a visitor that wants to keep the path must copy it.
    for (const CNotationEntry& entry : entries) {
        path.push_back(entry.name);
        visit(entry, path);
        ForEachEntry(entry.children, path, visit);
        path.pop_back();
    }
}

void ForEachEntry(const CLegacyNotations& notations,
                  const std::function<void(const CNotationEntry&, const QStringList&)>& visit)
{
    QStringList path;
    ForEachEntry(notations.GetEntries(), path, visit);
}

// Adds the fields of entries (the children of path) to group and scheme, and a sub-group for each
// entry with children.
void AddFields(const std::vector<CNotationEntry>& entries, QStringList& path, CReportFieldGroup& group,
               CReportFieldScheme& scheme)
{
    // Taken before the loop pushes anything, so it names the parent: for the child "Site" of
    // "Object" the group caption is "Object", the caption "Site" and the description "Object /
    // Site". Top entries get an empty group caption.
    const CString groupCaption(path.join(kPathSeparator));
    for (const CNotationEntry& entry : entries) {
        path.push_back(entry.name);
        CReportFieldTraits::Texts texts;
        texts.key = CNotationsReportFieldBuilder::MakeFieldKey(path);
        texts.indexType = ReportFieldIndexFrame;
        texts.groupCaption = groupCaption;
        texts.caption = CString(entry.name);
        texts.description = CString(path.join(kPathSeparator));
        // An entry without a value still needs something to show as its sample text.
        texts.sample = entry.value.isEmpty() ? CString("Sample") : CString(entry.value);
        texts.weight = kFieldWeight;
        const CReportFieldTraitsPtr field = CReportFieldTraits::Create(texts);
        // One field object goes into both the group and the flat list of the scheme. Adding it
        // before going down to the children keeps that list in tree order, parents first.
        group.AddField(field);
        scheme.AddFrameField(field);
        if (!entry.children.empty()) {
            const CReportFieldGroupPtr subGroup = CReportFieldGroup::Create(CString(entry.name), CString());
            // The sub-group is filled before it is attached, while path still ends with this
            // entry's name.
            AddFields(entry.children, path, *subGroup, scheme);
            group.AddSubGroup(subGroup);
        }
        path.pop_back();
    }
}

// The notations of their text form; throws CFormatException when the text breaks a rule.
CLegacyNotations ReadNotations(const CString& text)
{
    CLegacyNotations notations;
    // Empty text skips the parser and gives an empty tree, so an image without notations is no
    // error.
    if (!text.IsEmpty() && !notations.LoadFromData(QByteArray::fromStdString(text.str())))
        throw CFormatException(CString("The notations of the image cannot be read."));
    return notations;
}

} // namespace

CString CNotationsReportFieldBuilder::MakeFieldKey(const QStringList& path)
{
    QStringList names;
    // Each name is taken by value, because the escaping below must not alter the caller's path.
    for (QString name : path) {
        // Backslashes must be doubled before slashes are escaped, or the backslash added for a
        // slash would be doubled as well. The path "a/b", "c" becomes a\/b/c after the prefix,
        // distinct from a/b/c for the path "a", "b", "c".
        name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        name.replace(QLatin1Char('/'), QLatin1String("\\/"));
        names.push_back(name);
    }
    return CString(kKeyPrefix) + CString(names.join(QLatin1Char('/')));
}

void CNotationsReportFieldBuilder::CreateFieldScheme(const CLegacyNotations& notations,
                                                     CReportFieldScheme& scheme)
{
    const CReportFieldGroupPtr group = CReportFieldGroup::Create(
        CString(TextTranslation::Lookup(QStringLiteral("WD0227"), QStringLiteral("Notations"))), CString());
    QStringList path;
    AddFields(notations.GetEntries(), path, *group, scheme);
    // The group is added even when the notations have no entries; it is then empty.
    scheme.AddGroup(group);
}

void CNotationsReportFieldBuilder::CompileFieldValues(int framePosition, const CLegacyNotations& notations,
                                                      CReportFieldValueCollection& values)
{
    ForEachEntry(notations, [&](const CNotationEntry& entry, const QStringList& path) {
        // Entries with an empty value are reported too, so every field of the set has a value in
        // the image.
        values.AddFieldValue(framePosition, MakeFieldKey(path), 0, CString(entry.name), CString(entry.value));
    });
}

void CNotationsReportFieldBuilder::CompileNotationsTableData(int framePosition,
                                                             const CLegacyNotations& notations,
                                                             CNotationsTableData& table)
{
    ForEachEntry(notations, [&](const CNotationEntry& entry, const QStringList& path) {
        // Leaves out entries that only group others: "Object" with no value but a child "Site"
        // gives no row, while "Object / Site" gives one even when its value is empty.
        if (!entry.value.isEmpty() || entry.children.empty())
            table.Add(framePosition, CString(path.join(kPathSeparator)), CString(entry.value));
    });
}

void CNotationsReportFieldBuilder::CompileFieldValues(int framePosition, const CString& notations,
                                                      CReportFieldValueCollection& values)
{
    // The text is parsed in full before the first value is added, so a throw leaves values
    // untouched.
    CompileFieldValues(framePosition, ReadNotations(notations), values);
}

void CNotationsReportFieldBuilder::CompileNotationsTableData(int framePosition, const CString& notations,
                                                             CNotationsTableData& table)
{
    CompileNotationsTableData(framePosition, ReadNotations(notations), table);
}

} // namespace tessaro
