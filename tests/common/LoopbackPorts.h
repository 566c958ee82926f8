#pragma once
// Ports on 127.0.0.1 for tests that send datagrams: each test process gets eight (base to
// base + 7) apart from those of the other test processes running at the same time.
#include <QCoreApplication>

namespace tessaro::test {

inline int LoopbackPortBase()
{
    return 20000 + int(QCoreApplication::applicationPid() % 4000) * 8;
}

} // namespace tessaro::test
