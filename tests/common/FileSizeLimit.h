#pragma once
// Limits the size of any file the process writes while it lives (as `ulimit -f` does), so that a
// write stops part-way as on a full disk: with SIGXFSZ ignored meanwhile, the write fails with
// EFBIG ("File too large") instead of the signal ending the process.
#include <csignal>

#include <sys/resource.h>

namespace tessaro::test {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_applied = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool IsApplied() const { return m_applied; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_applied = false;
};

} // namespace tessaro::test
