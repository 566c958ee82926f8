#pragma once
// CIStreamBinary: reads the binary encoding of the keyed-value stream (layout in
// StreamBinaryFormat.h) from memory or from a whole file. Every record is checked against the
// bounds of its block before anything is read or allocated.
#include "platform/dravune/IIStream.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tessaro {

class CIStreamBinary : public IIStream
{
public:
    // A reader without data (reads as an empty stream until opened).
    CIStreamBinary() = default;
    // Opens the file path (see Open).
    explicit CIStreamBinary(const QString& path);
    ~CIStreamBinary() override;

    // Reads the whole file and checks its header. Throws CFileException when the file cannot be
    // read, CFormatException when it is not a binary stream or of a newer version.
    void Open(const QString& path);
    // Reads from data (shared, not copied); sourceName names it in error messages.
    void OpenFromData(const QByteArray& data, const QString& sourceName = QString());

protected:
    bool DoReadHeader(CString& key, StreamValueType& type) override;
    std::int32_t DoReadInt() override;
    double DoReadDbl() override;
    bool DoReadBool() override;
    CString DoReadStr() override;
    QByteArray DoReadBin() override;
    QByteArray DoReadTyped(std::int32_t& tag) override;
    void DoSkipValue(StreamValueType type) override;
    void DoEnterBlock() override;
    CString DescribePosition() const override;

private:
    qsizetype CurrentEnd() const;
    // Checks that the pending payload has exactly size bytes.
    void ExpectPayloadSize(qsizetype size, const char* what) const;
    void EndValue();

    QByteArray m_data;
    qsizetype m_pos = 0;
    std::vector<qsizetype> m_blockEnds; // end offsets of the entered blocks, innermost last
    qsizetype m_valueStart = 0;         // payload of the record whose header was read last
    qsizetype m_valueSize = 0;
};

} // namespace tessaro
