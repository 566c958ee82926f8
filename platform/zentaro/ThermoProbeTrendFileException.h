#pragma once
// ThermoProbeTrendFileException: the error a trend-file writer throws, a CCustomException that
// carries an error code, so that a recorder can tell a refused append (Append, 6) from a failure.
#include "platform/framework/Exceptions.h"

namespace tessaro {

class ThermoProbeTrendFileException : public CCustomException
{
public:
    enum Code : int
    {
        Open = 1,    // the file cannot be created, opened or read
        Write = 2,   // writing or syncing failed
        Records = 3, // records that do not fit the file's format
        Append = 6,  // appending refused: the existing file is not a trend file of this file
                     // format with these measurements (or its header is damaged)
    };

    ThermoProbeTrendFileException(const CString& message, Code code) : CCustomException(message), m_code(code)
    {}

    int GetErrorCode() const { return m_code; }

private:
    Code m_code;
};

} // namespace tessaro
