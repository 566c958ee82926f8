#pragma once
// CameraLinkAdjustDialog: "Acquisition Parameters" (command "Change" and the status pane's Change
// button). Changes the rates, averaging and buffer length of a running live supply and keeps the
// changed values in the project's own camera-link settings; unchanged values write nothing and
// do not restart acquisition. User-interface thread only.
#include "acquisition/CameraLinkDialogCommonBase.h"

namespace tessaro {

class Project;
class RealtimeSupply;

class CameraLinkAdjustDialog : public CameraLinkDialogCommonBase
{
public:
    CameraLinkAdjustDialog(RealtimeSupply& supply, Project& project, QWidget* parent);

    // Applies the values shown (a failure is shown in an error box); closes with OK in every case.
    void accept() override;

    // Sets the supply's rates and buffer length to the values and writes the changed ones into the
    // project's own section; true when anything changed (a change of rates restarts a running
    // supply). Throws what the supply's restart throws.
    static bool ApplyToSupply(RealtimeSupply& supply, Project& project, const CameraLinkSettings& values);

private:
    RealtimeSupply& m_supply;
    Project& m_project;
};

} // namespace tessaro
