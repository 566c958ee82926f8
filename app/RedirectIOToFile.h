#pragma once
// Sends the process's standard output and standard error to a file for the lifetime of the object
// (appending, so the earlier runs of the instance stay readable), and gives the original streams
// back when it is destroyed. A log stream is appended in place: there is no earlier content that a
// half-written line could destroy.
#include <QString>

namespace tessaro {

class RedirectIOToFile
{
public:
    // Redirects at once; IsRedirected() tells whether it worked (the streams are left alone when
    // the file cannot be opened).
    explicit RedirectIOToFile(const QString& filePath);
    ~RedirectIOToFile();

    RedirectIOToFile(const RedirectIOToFile&) = delete;
    RedirectIOToFile& operator=(const RedirectIOToFile&) = delete;

    bool IsRedirected() const { return m_savedStdout >= 0; }
    const QString& GetFilePath() const { return m_filePath; }

private:
    QString m_filePath;
    int m_savedStdout = -1; // duplicates of the original descriptors while redirected
    int m_savedStderr = -1;
};

} // namespace tessaro
