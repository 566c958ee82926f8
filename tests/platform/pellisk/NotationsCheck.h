#pragma once
// The checks every notation set file and every "Annotations" record must pass (the fuzz targets
// and the corpus tests share them): the input reads or is refused, nothing else; what reads
// writes back to a text that reads to the same notations.
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/pellisk/CLegacyNotations.h"

#include <QByteArray>

#include <stdexcept>

namespace tessaro::test {

// 1 when the set file reads, 0 when it is refused; throws std::logic_error when what was read
// does not survive its round trip.
inline int ReadSetFileAndRoundTrip(const QByteArray& data)
{
    CLegacyNotations read;
    if (!read.LoadFromData(data))
        return 0;
    CLegacyNotations again;
    if (!again.LoadFromData(read.SaveToData()) || !(again == read))
        throw std::logic_error("a notation set does not read back from what it writes");
    return 1;
}

// 1 when the record (the value of the stream's first key) reads, 0 when it fails with a format
// error; throws std::logic_error when what was read does not survive its round trip.
inline int ReadAnnotationsRecordAndRoundTrip(const QByteArray& data)
{
    CLegacyNotations read;
    try {
        CIStreamText in;
        in.OpenFromData(data);
        CString key;
        if (!in.ReadKey(key) || in.GetValueType() != StreamValueType::Block)
            return 0;
        read.ReadRecord(in);
    } catch (const CFormatException&) {
        return 0;
    }
    COStreamText out;
    read.WriteRecord(out, "Annotations");
    CLegacyNotations again;
    CIStreamText in;
    in.OpenFromData(QByteArray::fromStdString(out.GetString().str()));
    CString key;
    if (!in.ReadKey(key))
        throw std::logic_error("a notations record writes nothing");
    again.ReadRecord(in);
    if (!(again == read))
        throw std::logic_error("a notations record does not read back from what it writes");
    return 1;
}

} // namespace tessaro::test
