/*
 * Turns a message code into one message box and returns the answer of that box.
 */
#include "document/ShowSequenceOpenMessage.h"

#include "app/ImageDocumentService.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/PEMessageBox.h"

namespace tessaro {

int ShowSequenceOpenMessage(int code)
{
    switch (code) {
    case SequenceOpenUnknownType:
        return PEMessageBox(ImageDocumentService::OpenMessageText(code), PE_MB_ICONERROR);
    case SequenceOpenIncompatible:
        return PEMessageBox(ImageDocumentService::OpenMessageText(code), PE_MB_ICONWARNING);
    case SequenceOpenNotAsSingleFrames:
        return PEMessageBox(
            TranslateText("TA001787", "Image sequence cannot be opened in the single frames mode."),
            PE_MB_ICONWARNING);
    // The one code with a choice: the caller has to look for the yes answer before it goes on.
    case SequenceOpenCloseCurrent:
        return PEMessageBox(TranslateText("S0222", "Currently open images will close. Continue?"),
                            PE_MB_YESNO | PE_MB_ICONQUESTION);
    // An unknown code answers cancel, so a caller waiting for yes does not proceed.
    default:
        return PE_IDCANCEL;
    }
}

} // namespace tessaro
