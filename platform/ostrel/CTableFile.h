#pragma once
// CTableFile: a table of text cells collected row by row and given out as text: tab-separated
// (CTableFileText, also what CTableFileClipText puts on the clipboard) or CSV with the list
// separator of the user's locale (CTableFileCsv). Files are written through AtomicFile, so a
// failed write leaves no half-written file and keeps what stood at the path before.
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tessaro {

class CTableFile
{
public:
    virtual ~CTableFile() = default;

    void AddRow(std::vector<CString> cells) { m_rows.push_back(std::move(cells)); }
    const std::vector<std::vector<CString>>& GetRows() const { return m_rows; }
    void Clear() { m_rows.clear(); }

    // The whole table as text, rows ended by "\n".
    virtual QString GetText() const = 0;
    // Writes the text (UTF-8) to the path; false with `error` set when it cannot be written.
    bool WriteTo(const CString& path, CString& error) const;

protected:
    std::vector<std::vector<CString>> m_rows;
};

// Cells separated by a tab; tabs and line breaks inside a cell become blanks.
class CTableFileText : public CTableFile
{
public:
    QString GetText() const override;
};

// The text table on the clipboard.
class CTableFileClipText : public CTableFileText
{
public:
    // Puts the table on the clipboard as plain text; false with `error` when there is none.
    bool Copy(CString& error) const;
};

// Cells separated by the locale's list separator (";" where the decimal sign is a comma, else
// ","), or by the separator given; a cell holding the separator, a quote or a line break is quoted,
// quotes doubled, so every cell reads back as it was written.
//
// Table files read back are outside input: a file larger than kMaxFileSize is not read, a row
// with an unterminated quote is dropped, and at most kMaxRows rows are kept.
class CTableFileCsv : public CTableFile
{
public:
    static constexpr qsizetype kMaxFileSize = 1 << 20;
    static constexpr std::size_t kMaxRows = 10000;

    CTableFileCsv();
    explicit CTableFileCsv(QChar separator) : m_separator(separator) {}
    // The list separator that goes with numbers written with the decimal sign: ";" for a decimal
    // comma, else ",", so that a number never splits into two cells.
    static QChar SeparatorForDecimalSign(char decimalSign)
    {
        return decimalSign == ',' ? QLatin1Char(';') : QLatin1Char(',');
    }
    QChar GetSeparator() const { return m_separator; }
    QString GetText() const override;

    // The rows of a text in this format.
    std::vector<QStringList> Parse(const QByteArray& data) const;
    // The text of the rows, each ended by a line feed.
    QByteArray Format(const std::vector<QStringList>& rows) const;
    // Reads the rows of a file; false (rows empty) when it is missing, unreadable or too large.
    bool Read(const QString& path, std::vector<QStringList>& rows) const;
    // Writes the rows to a file whole (temporary file, then rename). Throws CFileException.
    void Write(const QString& path, const std::vector<QStringList>& rows) const;

private:
    QString FormatRow(const QStringList& cells) const;

    QChar m_separator;
};

} // namespace tessaro
