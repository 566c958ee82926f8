#pragma once
// CTableFileCsv: a small table file of text cells, one row per line, cells divided by a separator
// character. A cell that holds the separator, a double quote or a line break is written in double
// quotes with its quotes doubled ("a:b" with the separator ':'), so every cell reads back as it
// was written. Files are UTF-8 and written whole through the atomic file writer.
//
// Table files are outside input: a file larger than kMaxFileSize is not read, a row with an
// unterminated quote is dropped, and at most kMaxRows rows are read.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

namespace tessaro {

class CTableFileCsv
{
public:
    static constexpr qsizetype kMaxFileSize = 1 << 20;
    static constexpr std::size_t kMaxRows = 10000;

    explicit CTableFileCsv(QChar separator = QLatin1Char(','));

    // The rows of the text.
    std::vector<QStringList> Parse(const QByteArray& data) const;
    // The text of the rows, each ended by a line feed.
    QByteArray Format(const std::vector<QStringList>& rows) const;

    // Reads the rows of a file; false (rows empty) when it is missing, unreadable or too large.
    bool Read(const QString& path, std::vector<QStringList>& rows) const;
    // Writes the rows to a file (temporary file, then rename). Throws CFileException.
    void Write(const QString& path, const std::vector<QStringList>& rows) const;

private:
    QString FormatCell(const QString& cell) const;

    QChar m_separator;
};

} // namespace tessaro
