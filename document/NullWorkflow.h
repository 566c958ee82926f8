#pragma once
// The workflow of a sequence without frames: accepts no image, has nothing to load or save.
#include "document/ImageWorkflow.h"

namespace tessaro {

class NullWorkflow : public ImageWorkflow
{
public:
    int GetKind() const override { return WorkflowKindNull; }
    bool IsSequence() const override { return true; }
    bool AcceptsImage(const CPreloadImage*) const override { return false; }
    void OnContentLoaded(ThermoDoc&) override {}
    void OnContentReset(ThermoDoc&) override {}
    void OnFrameChanged(ThermoDoc&, CPreloadImage*, bool) override {}
    void OnFrameLeaving(ThermoDoc&, CPreloadImage*) override {}
    bool IsModified(ThermoDoc&) override { return false; }
    bool SaveModified(ThermoDoc&, int, bool) override { return true; }
    void OnSavedAs(ThermoDoc&, const CString&) override {}
};

} // namespace tessaro
