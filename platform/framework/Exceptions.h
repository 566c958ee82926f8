#pragma once
// The program's exception hierarchy. Exceptions are thrown inside the program and caught at
// command, dialog and thread boundaries, where the message is shown or written to the event log.
#include "platform/framework/CString.h"

#include <exception>

namespace tessaro {

// Root of every exception the program throws on purpose.
class CException : public std::exception
{
public:
    CException() = default;
    explicit CException(CString message) : m_message(std::move(message)) {}

    const char* what() const noexcept override { return m_message.GetString(); }
    // The text shown to the user or written to the log.
    virtual CString GetErrorMessage() const { return m_message; }

protected:
    CString m_message;
};

// An error built from a message or a printf-style format.
class CCustomException : public CException
{
public:
    explicit CCustomException(const CString& message) : CException(message) {}
    explicit CCustomException(const char* message) : CException(CString(message)) {}

    // Builds the message from a printf-style format.
    static CCustomException Formatted(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
};

// A stored stream or file that is malformed, truncated or of an unknown version.
class CFormatException : public CException
{
public:
    explicit CFormatException(const CString& message) : CException(message) {}
};

// A file that cannot be opened, read or written.
class CFileException : public CException
{
public:
    CFileException(const CString& path, const CString& reason)
        : CException(FormatString("%s: %s", path.GetString(), reason.GetString())), m_path(path)
    {}
    const CString& GetPath() const { return m_path; }

private:
    CString m_path;
};

// The user cancelled a long operation.
class CUserCancelException : public CException
{
public:
    CUserCancelException() : CException(CString("Cancelled")) {}
};

} // namespace tessaro
