#pragma once
// The companion programs that menu commands start (the image explorer, the camera calibration
// program, the DAQ test tool), and the derived forms of the product name that other parts print.
//
// Each test is made once, on first use, and its answer kept for the process: a companion installed
// while the program runs is offered from the next start on.
#include "app/ProductInfo.h"
#include "platform/framework/CString.h"

#include <QString>

namespace tessaro {

// The image explorer "Wendrel" is an executable file beside the program's executable.
bool IsExplorerPresent();
// The camera calibration program "Sembrix" is registered as an automation server. No such
// registration exists on this platform, so the answer is false.
bool IsCalibrationProgramRegistered();
// The DAQ test tool "Korbinet" is registered as an automation server; false on this platform.
bool IsDAQTestToolRegistered();

// The file name of the image explorer in the given folder, and whether it is an executable file there.
bool IsCompanionExecutablePresent(const QString& folder, const QString& fileName);

// The display name followed by the bitness of this build: " (64 bit)" or " (32 bit)".
CString GetProductNameWithBitness(const ProductInfo& product);
// The display name without the leading key name (compared without regard to case) and the blanks after it.
CString GetProductNameWithoutCompany(const ProductInfo& product);

} // namespace tessaro
