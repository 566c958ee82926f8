/*
 * Fills the shared rate and buffer controls from a live supply and, on OK, applies them to that
 * supply and stores what the supply then reports. accept reads the controls and hands them to
 * ApplyToSupply, which is static and so works without a dialog. Supply and project are held by
 * reference and must outlive the dialog.
 */
#include "acquisition/CameraLinkAdjustDialog.h"

#include "acquisition/RealtimeSupply.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace tessaro {

CameraLinkAdjustDialog::CameraLinkAdjustDialog(RealtimeSupply& supply, Project& project, QWidget* parent)
    : CameraLinkDialogCommonBase(parent), m_supply(supply), m_project(project)
{
    setObjectName(QStringLiteral("CameraLinkAdjustDialog"));
    setWindowTitle(TranslateText("CV0112", "Acquisition Parameters").toQString());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    GetLayout()->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CameraLinkAdjustDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    CameraLinkSettings values;
    values.SetFromSupplyParameters(supply.GetParameters());
    FillParameters(values);
}

void CameraLinkAdjustDialog::accept()
{
    CameraLinkSettings values;
    if (ReadControls(values)) {
        // accept runs from a Qt signal, and an exception must not travel through Qt's signal
        // delivery.
        try {
            const CWaitCursor waitCursor;
            ApplyToSupply(m_supply, m_project, values);
        } catch (const CException& error) {
            PEMessageBox(error.GetErrorMessage(), PE_MB_ICONERROR);
        }
    }
    QDialog::accept();
}

bool CameraLinkAdjustDialog::ApplyToSupply(RealtimeSupply& supply, Project& project,
                                           const CameraLinkSettings& values)
{
    // The supply's values are written, not the dialog's: the supply clamps the averaging.
    const bool ratesChanged =
        supply.SetFrameRates(values.FrameRate, values.FrameRateUnit, values.ProcessingFrameRate,
                             values.ProcessingFrameRateUnit, values.FramesToAverage);
    // Reached only when SetFrameRates did not throw; a throw leaves the buffer length as it was
    // and writes nothing to the project.
    const bool bufferChanged = supply.SetBufferLength(values.BufferLengthInFrames);
    CameraLinkSettings applied;
    applied.SetFromSupplyParameters(supply.GetParameters());
    // Rates and buffer length are saved apart, so changing one does not write the other into the
    // project's own settings.
    if (ratesChanged)
        applied.SaveRates(project);
    if (bufferChanged)
        applied.SaveBufferLength(project);
    return ratesChanged || bufferChanged;
}

} // namespace tessaro
