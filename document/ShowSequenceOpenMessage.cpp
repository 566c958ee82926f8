#include "document/ShowSequenceOpenMessage.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/PEMessageBox.h"

namespace tessaro {

int ShowSequenceOpenMessage(int code)
{
    switch (code) {
    case SequenceOpenUnknownType:
        return PEMessageBox(TranslateText("S0073", "The image type is not recognized."), PE_MB_ICONERROR);
    case SequenceOpenIncompatible:
        return PEMessageBox(TranslateText("S0074", "Selected images cannot be opened in one sequence. They "
                                                   "differ in the format or size."),
                            PE_MB_ICONWARNING);
    case SequenceOpenNotAsSingleFrames:
        return PEMessageBox(
            TranslateText("TA001787", "Image sequence cannot be opened in the single frames mode."),
            PE_MB_ICONWARNING);
    case SequenceOpenCloseCurrent:
        return PEMessageBox(TranslateText("S0222", "Currently open images will close. Continue?"),
                            PE_MB_YESNO | PE_MB_ICONQUESTION);
    default:
        return PE_IDCANCEL;
    }
}

} // namespace tessaro
