#pragma once
// Sequence (kind 1): one analysis collection for the whole sequence, kept in a collection file
// beside the sequence file ("<name>.cltsq" in its folder, else the name with the extension
// replaced by "cltsq"); moving between frames changes nothing of the analysis.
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

    // The collection file of the document's sequence; false when the sequence has no name.
    static bool GetCollectionPath(const ThermoDoc& document, CString& path);
};

} // namespace tessaro
