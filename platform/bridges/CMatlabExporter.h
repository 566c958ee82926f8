#pragma once
// The MATLAB bridge: writes a thermogram's values into a MATLAB file (.mat, level 5) through the
// matio library. The file holds "temperatures" (double, height x width, NaN where a pixel has no
// value), "unit" (text) and "capture_time" (text, ISO 8601 in UTC; empty when not known). The file
// is made in a temporary folder and then written whole to the target through a temporary file
// beside it. User-interface thread only (matio's log hook is process-wide).
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

struct MatlabPicture
{
    int width = 0;
    int height = 0;
    std::vector<double> values; // width x height, row-major; NoValue where a pixel has none
    CString unit;
    CString captureTime;
};

// Non-zero: MATLAB files can be written (matio is built in, so always).
int IsMatlabExportAvailable();

class CMatlabExporter
{
public:
    // Writes the picture to the path as a MATLAB file of the given version (2: level 5). Non-zero
    // when written; otherwise GetLastError tells why (matio's own message where it gave one).
    int ExportThermoPicture(const MatlabPicture& picture, const CString& path, int version);
    const CString& GetLastError() const { return m_lastError; }

private:
    CString m_lastError;
};

} // namespace tessaro
