/*
 * Turns CSV text in UTF-8 into rows of cells and back. Parse makes one pass with a flag for being
 * inside quotes, where separators and line breaks are ordinary text. Format quotes the cells that
 * contain such characters. Read and Write add the file access; the limits on file size and row
 * count apply to reading only.
 */
#include "platform/dravune/CTableFileCsv.h"

#include "platform/dravune/AtomicFile.h"

#include <QFile>

namespace tessaro {

CTableFileCsv::CTableFileCsv(QChar separator) : m_separator(separator) {}

std::vector<QStringList> CTableFileCsv::Parse(const QByteArray& data) const
{
    // Read refuses larger files, so this cut matters only to direct callers, who may lose the end
    // of the data.
    const QString text = QString::fromUtf8(data.left(kMaxFileSize));
    const QChar quote = QLatin1Char('"');
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool rowHasText = false;
    const auto endRow = [&] {
        // A blank line gives no row, but a lone separator gives two empty cells and an empty pair
        // of quotes gives one. Rows beyond kMaxRows are parsed and then dropped.
        if (rowHasText || !cell.isEmpty() || !row.isEmpty()) {
            row.append(cell);
            if (rows.size() < kMaxRows)
                rows.push_back(row);
        }
        row.clear();
        cell.clear();
        rowHasText = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Inside quotes a doubled quote stands for one, and the second is consumed by ++i: "a""b"
        // gives a"b. A single quote ends the quoted part.
        if (quoted) {
            if (ch != quote)
                cell.append(ch);
            else if (i + 1 < text.size() && text[i + 1] == quote)
                cell.append(text[++i]);
            else
                quoted = false;
        } else if (ch == quote) {
            quoted = true;
            rowHasText = true;
        } else if (ch == m_separator) {
            row.append(cell);
            cell.clear();
            rowHasText = true;
        } else if (ch == QLatin1Char('\n')) {
            endRow();
        } else if (ch != QLatin1Char('\r')) {
            // Carriage returns outside quotes are dropped, so "\r\n" ends a row just as "\n" does.
            cell.append(ch);
        }
    }
    // A row whose quote never ends is dropped.
    if (!quoted)
        endRow();
    return rows;
}

QString CTableFileCsv::FormatCell(const QString& cell) const
{
    const QChar quote = QLatin1Char('"');
    // A carriage return needs quotes as well, because Parse would drop it otherwise.
    if (!cell.contains(m_separator) && !cell.contains(quote) && !cell.contains(QLatin1Char('\n')) &&
        !cell.contains(QLatin1Char('\r')))
        return cell;
    QString escaped = cell;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too.
    escaped.replace(quote, QStringLiteral("\"\""));
    return quote + escaped + quote;
}

QByteArray CTableFileCsv::Format(const std::vector<QStringList>& rows) const
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells.append(FormatCell(cell));
        text += cells.join(m_separator) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool CTableFileCsv::Read(const QString& path, std::vector<QStringList>& rows) const
{
    // Cleared first, so a failed read leaves no old rows behind.
    rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    // The read is capped again in case the file grows after the size check.
    rows = Parse(file.read(kMaxFileSize));
    return true;
}

void CTableFileCsv::Write(const QString& path, const std::vector<QStringList>& rows) const
{
    AtomicFile::WriteAll(path, Format(rows));
}

} // namespace tessaro
