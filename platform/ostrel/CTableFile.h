#pragma once
// CTableFile: a table of text cells collected row by row and given out as text: tab-separated
// (CTableFileText, also what CTableFileClipText puts on the clipboard) or CSV with the list
// separator of the user's locale (CTableFileCsv). Files are written through AtomicFile, so a
// failed write leaves no half-written file and keeps what stood at the path before.
#include "platform/framework/CString.h"

#include <QString>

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
// ","); a cell holding the separator, a quote or a line break is quoted, quotes doubled.
class CTableFileCsv : public CTableFile
{
public:
    CTableFileCsv();
    explicit CTableFileCsv(QChar separator) : m_separator(separator) {}
    QChar GetSeparator() const { return m_separator; }
    QString GetText() const override;

private:
    QChar m_separator;
};

} // namespace tessaro
