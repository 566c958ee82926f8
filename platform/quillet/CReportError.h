#pragma once
// CReportError: a failed call of the report library or of the program's side of a report (the
// data provider, the frame data, the frame editor's feedback). It carries a result code, the
// message of that code and, where the failing side knows more, a description for the user.
// The report job retries and shows these; the report library turns a provider's error into a
// failed report step.
#include "platform/framework/Exceptions.h"

namespace tessaro {

class CReportError : public CException
{
public:
    enum Code : int
    {
        Fail = 1,        // the step failed
        InvalidArg = 2,  // an argument the step cannot use (a missing stream, a bad template)
        OutOfMemory = 3, // an allocation or a limit of a template was exceeded
        Aborted = 4,     // the report or the document it reads is gone
    };

    explicit CReportError(Code code, CString description = CString())
        : CException(MessageOf(code)), m_code(code), m_description(std::move(description))
    {}

    Code GetCode() const { return m_code; }
    // The text of the code ("Unspecified error", "Invalid argument", ...).
    CString ErrorMessage() const { return m_message; }
    // What the failing side said about the failure; may be empty.
    const CString& GetDescription() const { return m_description; }
    // The message, and the description after an empty line when there is one.
    CString GetErrorMessage() const override
    {
        return m_description.IsEmpty() ? m_message : m_message + "\n\n" + m_description;
    }

    static CString MessageOf(Code code)
    {
        switch (code) {
        case InvalidArg:
            return "Invalid argument";
        case OutOfMemory:
            return "Not enough memory or a limit was exceeded";
        case Aborted:
            return "Operation aborted";
        case Fail:
            break;
        }
        return "Unspecified error";
    }

private:
    Code m_code;
    CString m_description;
};

} // namespace tessaro
