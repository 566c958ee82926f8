/*
 * Builds the stream as one string: magic and version, then for each record a separator, the key, a
 * kind letter and the value. The separator goes before a record, not after it, so the text in
 * memory has no trailing break. StartText begins the text anew for the constructors, Open and
 * Reset but leaves the traits as they were set.
 */
#include "platform/dravune/COStreamText.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/StreamTextFormat.h"
#include "platform/framework/Exceptions.h"

#include <QByteArray>
#include <QtGlobal>

namespace tessaro {

COStreamText::COStreamText()
{
    StartText();
}

COStreamText::COStreamText(const QString& path)
{
    Open(path);
}

COStreamText::~COStreamText()
{
    if (m_toFile && !m_closed)
        qWarning("Text stream for %s destroyed without Close(): the file was not written",
                 qPrintable(GetPath()));
}

void COStreamText::Open(const QString& path)
{
    SetPath(path);
    m_toFile = true;
    StartText();
}

void COStreamText::Reset()
{
    SetPath(QString());
    m_toFile = false;
    StartText();
}

void COStreamText::StartText()
{
    ResetWriteState();
    m_closed = false;
    m_text.assign(StreamTextFormat::kMagic);
    m_text += ' ';
    m_text += std::to_string(StreamTextFormat::kVersion);
}

void COStreamText::Close()
{
    if (!IsComplete())
        throw CCustomException("Stream misuse: closed with an open block or a key without value");
    if (m_toFile && !m_closed) {
        // The final line break goes into this copy only, so GetString returns the same text before
        // and after Close.
        QByteArray data = QByteArray::fromStdString(m_text);
        if (!(m_traits & TraitSingleLine))
            data.append('\n');
        AtomicFile::WriteAll(GetPath(), data, AtomicFile::Folder::MustExist);
    }
    m_closed = true;
}

void COStreamText::Separate(int depth)
{
    // Depth plays no part on a single line, so this flag overrides the indentation whatever
    // TraitNoIndent says.
    if (m_traits & TraitSingleLine) {
        m_text += ' ';
        return;
    }
    m_text += '\n';
    // Two spaces per level: a record at depth 2 is indented by four.
    if (!(m_traits & TraitNoIndent))
        m_text.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// The value writers add a space and the value behind this. If IsBareKey accepts the key n, the
// integer 5 is written as: n i 5.
void COStreamText::AppendRecordStart(const CString& key, char kind)
{
    Separate(GetDepth());
    if (StreamTextFormat::IsBareKey(key.str()))
        m_text += key.str();
    else
        StreamTextFormat::AppendQuoted(m_text, key.str());
    m_text += ' ';
    m_text += kind;
}

void COStreamText::DoWriteInt(const CString& key, std::int32_t value)
{
    AppendRecordStart(key, 'i');
    m_text += ' ';
    m_text += std::to_string(value);
}

void COStreamText::DoWriteDbl(const CString& key, double value)
{
    AppendRecordStart(key, 'd');
    m_text += ' ';
    StreamTextFormat::AppendDouble(m_text, value);
}

void COStreamText::DoWriteBool(const CString& key, bool value)
{
    AppendRecordStart(key, 'b');
    m_text += value ? " 1" : " 0";
}

void COStreamText::DoWriteStr(const CString& key, const CString& value)
{
    AppendRecordStart(key, 's');
    m_text += ' ';
    StreamTextFormat::AppendQuoted(m_text, value.str());
}

void COStreamText::DoWriteBin(const CString& key, const void* data, std::size_t length)
{
    AppendRecordStart(key, 'x');
    m_text += ' ';
    StreamTextFormat::AppendHex(m_text, data, length);
}

void COStreamText::DoWriteTyped(const CString& key, std::int32_t tag, const void* data, std::size_t length)
{
    AppendRecordStart(key, 't');
    m_text += ' ';
    m_text += std::to_string(tag);
    m_text += ' ';
    StreamTextFormat::AppendHex(m_text, data, length);
}

void COStreamText::DoBeginBlock(const CString& key)
{
    // The brace stands in place of a kind letter, and no value follows it.
    AppendRecordStart(key, '{');
}

void COStreamText::DoEndBlock()
{
    // The depth still counts the block being closed, so one less lines the brace up with the
    // block's key: content at depth 1 is indented by two spaces, its brace by none.
    Separate(GetDepth() - 1);
    m_text += '}';
}

} // namespace tessaro
