#pragma once
// COStreamText: the text encoding of the keyed-value stream (layout in StreamTextFormat.h),
// written into memory (GetString) and, for a file, saved by Close() through AtomicFile.
//
// Nothing reaches the file before Close(): a writer destroyed without Close() (for example by an
// exception while saving) leaves the old file untouched.
#include "platform/dravune/IOStream.h"

#include <QString>

#include <string>

namespace tessaro {

class COStreamText : public IOStream
{
public:
    // Layout flags (SetTraits). TraitSingleLine separates records by one space instead of line
    // breaks (for a stream kept as one value of a settings file); TraitNoIndent drops the
    // indentation of nested blocks. Traits 3 gives the most compact text.
    enum Traits
    {
        TraitSingleLine = 1,
        TraitNoIndent = 2,
    };

    // A stream in memory (see GetString).
    COStreamText();
    // A stream for the file path, saved by Close().
    explicit COStreamText(const QString& path);
    ~COStreamText() override;

    // Starts over for the file path.
    void Open(const QString& path);
    // Saves the file (a stream without a file keeps its text). Every block must be closed.
    // Throws CFileException when the file cannot be written.
    void Close();
    // Starts over, in memory.
    void Reset();

    void SetTraits(int traits) { m_traits = traits; }
    int GetTraits() const { return m_traits; }

    // The text so far.
    CString GetString() const { return CString(m_text); }

protected:
    void DoWriteInt(const CString& key, std::int32_t value) override;
    void DoWriteDbl(const CString& key, double value) override;
    void DoWriteBool(const CString& key, bool value) override;
    void DoWriteStr(const CString& key, const CString& value) override;
    void DoWriteBin(const CString& key, const void* data, std::size_t length) override;
    void DoWriteTyped(const CString& key, std::int32_t tag, const void* data, std::size_t length) override;
    void DoBeginBlock(const CString& key) override;
    void DoEndBlock() override;

private:
    void StartText();
    // Starts a line (or a space-separated item) at the given nesting depth.
    void Separate(int depth);
    // Separator, key and the value's kind letter.
    void AppendRecordStart(const CString& key, char kind);

    std::string m_text;
    int m_traits = 0;
    bool m_toFile = false;
    bool m_closed = false;
};

} // namespace tessaro
