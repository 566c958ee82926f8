// Table files: cells that hold the separator, quotes or line breaks read back as written; rows of
// a broken quote are dropped; the file is replaced whole.
#include "platform/ostrel/CTableFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(TableFileCsvTest, EveryCellReadsBackAsWritten)
{
    const CTableFileCsv table(QLatin1Char(':'));
    // Each row holds one kind of difficulty: blanks, the separator inside a cell, quotes and a
    // line break, an empty first cell, and a row of a different length.
    const std::vector<QStringList> rows = {
        {"/data/site a", "Pump"}, {"/mnt/c:/images", "Motor"}, {"say \"hi\"", "two\nlines"},
        {"", "empty key"},        {"three", "cells", "here"},
    };
    EXPECT_EQ(table.Parse(table.Format(rows)), rows);
    // Only the cell that holds the separator is quoted; "Motor" is written bare.
    EXPECT_EQ(table.Format({{"/mnt/c:/images", "Motor"}}), QByteArray("\"/mnt/c:/images\":Motor\n"));
}

TEST(TableFileCsvTest, TheTextIsSplitIntoRowsAndCells)
{
    const CTableFileCsv table(QLatin1Char(':'));
    // Both line endings end a row, and blank lines give no row. A separator at the end of a line
    // gives an empty last cell, and a doubled quote inside quotes gives one quote. A quote left
    // open drops its own row but keeps the rows before it.
    const struct
    {
        const char* text;
        std::vector<QStringList> rows;
    } cases[] = {
        {"a:b\r\nc:d", {{"a", "b"}, {"c", "d"}}},
        {"\n\na:b\n\n", {{"a", "b"}}},
        {"a:\n", {{"a", ""}}},
        {"\"x\"\"y\":z\n", {{"x\"y", "z"}}},
        {"a:b\n\"open:quote\n", {{"a", "b"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.Parse(c.text), c.rows) << c.text;
}

TEST(TableFileCsvTest, AFileIsReadWhenPresentAndNotTooLarge)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("list");
    const CTableFileCsv table(QLatin1Char(':'));
    // The list starts filled, so the check below shows that a failed Read empties it instead of
    // leaving old rows in place.
    std::vector<QStringList> rows = {{"x"}};
    EXPECT_FALSE(table.Read(path, rows));
    EXPECT_TRUE(rows.empty());
    table.Write(path, {{"k", "v"}});
    ASSERT_TRUE(table.Read(path, rows));
    EXPECT_EQ(rows, (std::vector<QStringList>{{"k", "v"}}));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit is enough to be refused, although the text itself would parse as
        // one long cell.
        file.write(QByteArray(CTableFileCsv::kMaxFileSize + 1, 'a'));
    }
    EXPECT_FALSE(table.Read(path, rows));
    EXPECT_TRUE(rows.empty());
}

} // namespace
} // namespace tessaro
