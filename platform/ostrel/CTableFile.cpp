/*
 * Turns collected rows of cells into tab-separated or CSV text, hands that text to a file or the
 * clipboard, and reads CSV back into rows. GetText builds the text for WriteTo and Copy, while
 * Write goes through Format; both CSV outputs share FormatRow, so they quote alike. Reading runs
 * from OutsideFile into Parse, which undoes that quoting. The separator is fixed when the object
 * is constructed, so text has to be parsed with the separator it was written with.
 */
#include "platform/ostrel/CTableFile.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/OutsideFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

namespace tessaro {

namespace {

QString ToQ(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

CString FromQ(const QString& text)
{
    return CString(text.toUtf8().constData());
}

} // namespace

// `error` is assigned only on failure, so go by the return value and not by whether `error` is
// empty.
bool CTableFile::WriteTo(const CString& path, CString& error) const
{
    const QString target = ToQ(path);
    QString reason;
    if (!AtomicFile::TryWriteAll(target, GetText().toUtf8(), &reason, AtomicFile::Folder::MustExist)) {
        error = FromQ(QStringLiteral("Cannot write the file %1: %2").arg(target, reason));
        return false;
    }
    return true;
}

QString CTableFileText::GetText() const
{
    QString text;
    for (const std::vector<CString>& row : m_rows) {
        QStringList cells;
        for (const CString& cell : row) {
            QString value = ToQ(cell);
            // This format has no quoting, so a tab or line break left in a cell would shift the
            // cells or rows after it. The exchange is one for one: a CR LF pair becomes two
            // blanks.
            value.replace(QLatin1Char('\t'), QLatin1Char(' '));
            value.replace(QLatin1Char('\r'), QLatin1Char(' '));
            value.replace(QLatin1Char('\n'), QLatin1Char(' '));
            cells << value;
        }
        text += cells.join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
    }
    return text;
}

bool CTableFileClipText::Copy(CString& error) const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        error = CString("The clipboard is not available.");
        return false;
    }
    clipboard->setText(GetText());
    return true;
}

// The locale is read once, here; a later change of the default locale leaves the separator as it
// is.
CTableFileCsv::CTableFileCsv()
    : m_separator(SeparatorForDecimalSign(QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.'))
{}

QString CTableFileCsv::FormatRow(const QStringList& cells) const
{
    const QChar quote = QLatin1Char('"');
    QStringList written;
    for (QString value : cells) {
        // With ";" as separator, a;b is written as "a;b" while a,b stays bare.
        if (value.contains(m_separator) || value.contains(quote) || value.contains(QLatin1Char('\n')) ||
            value.contains(QLatin1Char('\r'))) {
            // Quotes are doubled before the outer pair is added, otherwise the outer pair would be
            // doubled too: x"y becomes x""y and then "x""y".
            value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            value = quote + value + quote;
        }
        written << value;
    }
    return written.join(m_separator) + QLatin1Char('\n');
}

QString CTableFileCsv::GetText() const
{
    QString text;
    for (const std::vector<CString>& row : m_rows) {
        QStringList cells;
        for (const CString& cell : row)
            cells << ToQ(cell);
        text += FormatRow(cells);
    }
    return text;
}

QByteArray CTableFileCsv::Format(const std::vector<QStringList>& rows) const
{
    QString text;
    for (const QStringList& row : rows)
        text += FormatRow(row);
    return text.toUtf8();
}

std::vector<QStringList> CTableFileCsv::Parse(const QByteArray& data) const
{
    // The cut is made here as well as in Read, so the limit also holds for callers that pass their
    // own data.
    const QString text = QString::fromUtf8(data.left(kMaxFileSize));
    const QChar quote = QLatin1Char('"');
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool rowHasText = false;
    // Blank lines give no row. A line holding just "" does give one, because the opening quote
    // sets rowHasText although the cell stays empty. Beyond kMaxRows the row is discarded, but the
    // state is still reset for the next one.
    const auto endRow = [&] {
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
        // Inside quotes separators and line breaks are plain text, and a doubled quote yields one
        // and skips its partner: "a""b";c gives the cells a"b and c.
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
            // A carriage return outside quotes is dropped, so CR LF ends a row just as LF does.
            cell.append(ch);
        }
    }
    // A row whose quote never ends is dropped.
    if (!quoted)
        endRow();
    return rows;
}

bool CTableFileCsv::Read(const QString& path, std::vector<QStringList>& rows) const
{
    // Cleared before the read, so a failure cannot leave the caller with rows of an earlier file.
    rows.clear();
    QByteArray data;
    if (!OutsideFile::TryReadAll(path, kMaxFileSize, data))
        return false;
    rows = Parse(data);
    return true;
}

void CTableFileCsv::Write(const QString& path, const std::vector<QStringList>& rows) const
{
    AtomicFile::WriteAll(path, Format(rows));
}

} // namespace tessaro
