#pragma once
// The check every byte stream a telnet client may send must pass (the fuzz target and the corpus
// test share it): fed whole and fed in pieces, the reader gives the same lines, none longer than
// the cap or holding a line end, and it never keeps more than the cap of an unended line.
#include "platform/vossik/TelnetLineReader.h"

#include <QByteArray>

#include <stdexcept>
#include <vector>

namespace tessaro::test {

inline std::vector<TelnetLineReader::Item> ReadTelnetBytes(const QByteArray& data, int pieceSize)
{
    TelnetLineReader reader;
    std::vector<TelnetLineReader::Item> items;
    for (qsizetype at = 0; at < data.size(); at += pieceSize) {
        reader.Feed(data.mid(at, pieceSize), items);
        if (reader.GetPendingLength() > TelnetLineReader::MaxLineLength)
            throw std::logic_error("the reader keeps more than a line");
    }
    return items;
}

// The number of items; throws std::logic_error when a rule is broken.
inline int CheckTelnetBytes(const QByteArray& data)
{
    const std::vector<TelnetLineReader::Item> whole = ReadTelnetBytes(data, int(data.size()) + 1);
    for (const TelnetLineReader::Item& item : whole) {
        if (item.line.size() > TelnetLineReader::MaxLineLength)
            throw std::logic_error("a line over the cap");
        if (item.line.contains('\n') || item.line.contains('\r'))
            throw std::logic_error("a line holding a line end");
        if (item.kind == TelnetLineReader::Item::TooLong && !item.line.isEmpty())
            throw std::logic_error("a too-long line carries bytes");
    }
    for (const int piece : {1, 7}) {
        const std::vector<TelnetLineReader::Item> pieces = ReadTelnetBytes(data, piece);
        if (pieces.size() != whole.size())
            throw std::logic_error("pieces give other lines");
        for (size_t i = 0; i < whole.size(); ++i) {
            if (pieces[i].kind != whole[i].kind || pieces[i].line != whole[i].line)
                throw std::logic_error("pieces give other lines");
        }
    }
    return int(whole.size());
}

} // namespace tessaro::test
