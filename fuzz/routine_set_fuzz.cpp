// Fuzz target of the routine-set reader: the bytes are read as the value a project stores its
// routine set under, into a set that already holds a routine (the test routine types and the
// program's own). Besides a
// crash or a hang, a broken rule of ReadRoutineSet (an error other than a format error, a failed
// read that changed the set, a set that does not read back as written) is a finding. Run:
// build-fuzz/fuzz/routine_set_fuzz -max_total_time=300 tests/platform/zentaro/routine_set_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/automation/ProgramRoutineSetReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString error = tessaro::test::ReadProgramRoutineSet(input);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
