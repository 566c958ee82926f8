/*
 * Redirects at descriptor level with dup2, so output that bypasses stdio reaches the file too. The
 * saved duplicates serve both as the way back and as the mark of success.
 */
#include "app/RedirectIOToFile.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tessaro {

RedirectIOToFile::RedirectIOToFile(const QString& filePath) : m_filePath(filePath)
{
    const QByteArray encoded = QFile::encodeName(filePath);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // Text still buffered belongs to the original streams and must leave before the switch.
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    if (savedOut < 0 || savedErr < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::dup2(fd, STDERR_FILENO) < 0) {
        // Undoes a half-made redirection; the members stay -1, so the destructor does nothing.
        if (savedOut >= 0) {
            ::dup2(savedOut, STDOUT_FILENO);
            ::close(savedOut);
        }
        if (savedErr >= 0) {
            ::dup2(savedErr, STDERR_FILENO);
            ::close(savedErr);
        }
        ::close(fd);
        return;
    }
    ::close(fd);
    m_savedStdout = savedOut;
    m_savedStderr = savedErr;
}

RedirectIOToFile::~RedirectIOToFile()
{
    if (!IsRedirected())
        return;
    // Pushes buffered text into the file before the descriptors change back.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(m_savedStdout, STDOUT_FILENO);
    ::dup2(m_savedStderr, STDERR_FILENO);
    ::close(m_savedStdout);
    ::close(m_savedStderr);
}

} // namespace tessaro
