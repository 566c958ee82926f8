#pragma once
// Sequence (kind 1): one analysis collection for the whole sequence; moving between frames changes
// nothing of the analysis.
//
// Where the collection of a sequence file is kept (GetCollectionPath), for the sequence
// "/data/run.irs":
//   1. "/data/run.irs.cltsq" - the sequence's whole file name with ".cltsq" added - when that file
//      exists (the form written beside recordings);
//   2. otherwise "/data/run.cltsq" - the extension replaced by "cltsq".
// Reading and saving use the same rule, so a collection is saved where it was read from and a new
// one is saved as "run.cltsq". Frames that come from no sequence file (single images, memory
// frames) have no such file: saving their collection asks for a collection file (Save Collection
// As) and later saves go to the chosen file.
#include "document/ImageWorkflow.h"

namespace tessaro {

class SequenceWorkflow : public ImageWorkflow
{
public:
    int GetKind() const override { return WorkflowKindSequence; }
    bool IsSequence() const override { return true; }
    bool AcceptsImage(const CPreloadImage* image) const override { return image != nullptr; }
    void OnContentLoaded(ThermoDoc& document) override;
    void OnContentReset(ThermoDoc&) override {}
    void OnFrameChanged(ThermoDoc&, CPreloadImage*, bool) override {}
    void OnFrameLeaving(ThermoDoc&, CPreloadImage*) override {}
    bool IsModified(ThermoDoc& document) override;
    bool SaveModified(ThermoDoc& document, int reserved, bool ask) override;
    void OnSavedAs(ThermoDoc&, const CString&) override {}

    // The collection file of the document's sequence (rule above); false when the frames come from
    // no sequence file.
    static bool GetCollectionPath(const ThermoDoc& document, CString& path);
};

} // namespace tessaro
