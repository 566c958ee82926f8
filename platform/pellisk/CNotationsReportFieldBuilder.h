#pragma once
// CNotationsReportFieldBuilder: notations as report fields. Every entry of a notation tree is a
// frame field (one value per image) whose key is made from the entry's path ("NOTATION:" and the
// names joined by "/", a "/" or "\" inside a name escaped by "\"), so a template placed on a set's
// fields finds the same fields in every image that inherits the set.
//
// - The field scheme of a set: one group "Notations" holding the fields of the top entries, and
//   for each entry with children a sub-group of that name holding its children's fields (and so
//   on down the tree); the scheme's frame fields are all these fields in tree order.
// - The field values of an image: one per entry, in tree order, captioned with the entry's name.
// - The notations table of an image: one row per entry that holds a value or has no children,
//   named by its path ("Object / Site").
//
// As the program's IReportNotationFields it takes an image's notations in the text form of
// CLegacyNotations::SaveToData (an empty text is no notations) and throws CFormatException when
// the text cannot be read, adding nothing then. User-interface thread only.
#include "platform/framework/CString.h"
#include "platform/quillet/IReportNotationFields.h"

#include <QStringList>

namespace tessaro {

class CLegacyNotations;
class CReportFieldScheme;

class CNotationsReportFieldBuilder final : public IReportNotationFields
{
public:
    // What the key of every notation field starts with.
    static constexpr const char* kKeyPrefix = "NOTATION:";

    // The key of the field of the entry at path.
    static CString MakeFieldKey(const QStringList& path);

    // Appends the group and the frame fields of the notations to scheme.
    static void CreateFieldScheme(const CLegacyNotations& notations, CReportFieldScheme& scheme);
    static void CompileFieldValues(int framePosition, const CLegacyNotations& notations,
                                   CReportFieldValueCollection& values);
    static void CompileNotationsTableData(int framePosition, const CLegacyNotations& notations,
                                          CNotationsTableData& table);

    // IReportNotationFields
    void CompileFieldValues(int framePosition, const CString& notations,
                            CReportFieldValueCollection& values) override;
    void CompileNotationsTableData(int framePosition, const CString& notations,
                                   CNotationsTableData& table) override;
};

} // namespace tessaro
