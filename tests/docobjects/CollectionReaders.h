#pragma once
// Feeds outside data to a document's analysis collection as a collection file would: a document
// with one object, a note and an image is loaded with the data. The data either load, or fail
// with an error text and leave every part of the document's layout as it was. Shared by the fuzz
// target and the corpus test; returns false when a failed read changed the document.
#include "analysis/AnaObjectTestSupport.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "document/ZoomTestSupport.h"
#include "filters/AnaFilterList.h"

#include <QByteArray>

namespace tessaro::test {

// What a failed read must not touch.
struct CollectionLayout
{
    std::vector<AnaObject*> objects;
    CString note;
    int filters = 0;
    int dpi = 0;
    bool operator==(const CollectionLayout&) const = default;
};

inline CollectionLayout LayoutOf(ThermoDoc& document)
{
    return {document.GetAnalysisObjects().GetObjects(), document.GetNoteText(),
            document.GetFilters().GetCount(), document.GetCollection().GetDpi()};
}

// A document with an image, one object and a note.
inline void PrepareCollectionDocument(ThermoDoc& document)
{
    ShowThermoOfSize(document, 64, 48);
    document.GetAnalysisObjects().Add(
        std::make_unique<TestBoxObject>(GetDocumentObjectOwner(document), -1, QRect(2, 2, 6, 6)));
    document.SetNoteText(CString("kept"));
}

// True when the data loaded, or failed with an error and left the layout untouched.
inline bool ReadCollectionData(const QByteArray& data, bool* loaded = nullptr)
{
    ThermoDoc document;
    PrepareCollectionDocument(document);
    const CollectionLayout before = LayoutOf(document);
    document.GetCollection().ResetLastError();
    const bool ok = document.GetCollection().LoadData(data);
    if (loaded)
        *loaded = ok;
    if (ok)
        return true;
    return !document.GetCollection().GetLastError().IsEmpty() && LayoutOf(document) == before &&
           !document.GetCollection().IsLoading();
}

} // namespace tessaro::test
