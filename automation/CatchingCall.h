#pragma once
// CatchingCall: runs a piece of automation work and turns whatever it throws into its text, so that
// one failing routine or command keeps neither the frame worker nor the others from going on; the
// caller decides how the text is logged. Any thread.
#include "platform/framework/CString.h"
#include "platform/framework/Exceptions.h"

#include <exception>

namespace tessaro {

// Runs `work`; true when it threw nothing, else false with the text of what it threw in `error`
// (`unknownText` for what is no exception).
template <class Work>
bool CatchingCall(Work&& work, const char* unknownText, CString& error)
{
    try {
        work();
        return true;
    } catch (const CException& e) {
        error = e.GetErrorMessage();
    } catch (const std::exception& e) {
        error = CString(e.what());
    } catch (...) {
        error = CString(unknownText);
    }
    return false;
}

} // namespace tessaro
