#pragma once
// CIStreamText: reads the text encoding of the keyed-value stream (layout in StreamTextFormat.h)
// from a string, from memory or from a whole file. Every token is checked against the end of the
// input; nesting, also while skipping, is limited to kMaxDepth.
#include "platform/dravune/IIStream.h"

#include <QByteArray>
#include <QString>

#include <string_view>

namespace tessaro {

class CIStreamText : public IIStream
{
public:
    // A reader without data (reads as an empty stream until opened).
    CIStreamText() = default;
    // Opens the file path (see Open).
    explicit CIStreamText(const QString& path);
    ~CIStreamText() override;

    // Reads the whole file and checks its header. Throws CFileException when the file cannot be
    // read, CFormatException when it is not a text stream or of a newer version.
    void Open(const QString& path);
    // Reads from text; sourceName names it in error messages (and is the stream's path).
    void OpenFromString(const CString& text, const QString& sourceName = QString());
    // Reads from data (shared, not copied).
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
    bool AtEnd() const { return m_pos >= m_data.size(); }
    void SkipSpace();
    // The next whitespace-delimited token; fails when none is left.
    std::string_view ReadToken(const char* what);
    // A quoted text starting at the current position.
    std::string ReadQuoted();
    // A key and its kind letter; false at a closing brace or at the end of the input.
    bool ReadRecordStart(CString& key, StreamValueType& type, bool& closingBrace);
    std::int32_t ParseInt(std::string_view token);
    QByteArray ParseHex(std::string_view token);
    void SkipScalar(StreamValueType type);

    QByteArray m_data;
    qsizetype m_pos = 0;
};

} // namespace tessaro
