// Fuzz target of the analysis collection reader (collection files, collection blocks of image
// files): any input must either load or fail with an error text, leaving the document's layout as
// it was; a crash, a hang or a half-applied collection is a finding. Run:
// build-fuzz/fuzz/collection_fuzz -max_total_time=300 tests/docobjects/collection_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/docobjects/CollectionReaders.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "collection_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!tessaro::test::ReadCollectionData(input))
        std::abort();
    return 0;
}
