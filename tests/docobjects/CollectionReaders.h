#pragma once
// Feeds outside data to a document's analysis collection as a collection file would: a document
// with one object, a note, an automatic spot search and an image is loaded with the data. The
// data either load, or fail with an error text and leave the whole collection as it was. Shared by the fuzz
// target and the corpus test; returns false when a failed read changed the document.
#include "analysis/AnaObjectTestSupport.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "docobjects/AnalysisExtrema.h"
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "document/UndoManager.h"
#include "document/ZoomTestSupport.h"
#include "filters/AnaFilterList.h"
#include "platform/dravune/COStreamText.h"

#include <QByteArray>

namespace tessaro::test {

// What a failed read must not touch: the whole collection as it would be saved (objects,
// filters, note, resolution, the settings of the document's services such as the automatic spot
// search), the very objects shown, the collection's path and the undo records.
struct CollectionLayout
{
    QByteArray saved;
    std::vector<AnaObject*> objects;
    CString path;
    std::size_t undoRecords = 0;
    bool operator==(const CollectionLayout&) const = default;
};

inline CollectionLayout LayoutOf(ThermoDoc& document)
{
    COStreamText out;
    CCollection& collection = document.GetCollection();
    const QByteArray saved =
        collection.SaveStream(out) ? QByteArray(out.GetString().GetString()) : QByteArray();
    return {saved, document.GetAnalysisObjects().GetObjects(), collection.GetPath(),
            document.GetUndoManager().GetUndoCount()};
}

// A document with an image, one object (its creation an undo record), a note and an automatic
// hot-spot search with its spot in place.
inline void PrepareCollectionDocument(ThermoDoc& document)
{
    ShowThermoOfSize(document, 64, 48);
    document.GetAnalysisObjects().Add(
        std::make_unique<TestBoxObject>(GetDocumentObjectOwner(document), -1, QRect(2, 2, 6, 6)));
    document.GetUndoManager().AddObjectsCreated(document.GetAnalysisObjects().GetObjects());
    document.SetNoteText(CString("kept"));
    ExtremaState search;
    search.parameters.seek_hot = 1;
    search.parameters.spots_number = 1;
    document.GetExtension<AnalysisExtrema>()->SetState(search);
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
