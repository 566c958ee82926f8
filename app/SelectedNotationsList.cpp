/*
 * Keeps an in-memory list of folder keys with their set names and moves it to and from a
 * colon-separated table. Both ways of loading go through Assign, which replaces the old list.
 * FindBest and Select compare keys as plain text, so their keys should have the form
 * MakeNotationsKey produces. A selection changes memory only until Write is called.
 */
#include "app/SelectedNotationsList.h"

#include "platform/ostrel/CTableFile.h"
#include "platform/pellisk/CNotationsBriefcase.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace tessaro {

namespace {

constexpr char kSeparator = ':';

} // namespace

QString SelectedNotationsList::MakeNotationsKey(const QString& imagePath)
{
    const QString path = QDir::cleanPath(QFileInfo(imagePath).absoluteFilePath());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // For "/a.irimg" the last slash is at 0 and left(0) would be empty, so the root is returned by
    // name; "/data/x/a.irimg" gives "/data/x".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

int SelectedNotationsList::CountMatchingTailComponents(const QString& first, const QString& second)
{
    // The leading slash yields an empty first component that counts as well: "/a/b" against itself
    // gives 3, "/x/a/b" against "/y/a/b" gives 2.
    const QStringList a = first.split(QLatin1Char('/'));
    const QStringList b = second.split(QLatin1Char('/'));
    int count = 0;
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 && j >= 0; --i, --j) {
        if (a[i] != b[j])
            break;
        ++count;
    }
    return count;
}

SelectedNotationsList::SelectedNotationsList(QString path) : m_path(std::move(path)) {}

void SelectedNotationsList::Assign(const std::vector<QStringList>& rows)
{
    m_pairs.clear();
    for (const QStringList& row : rows) {
        if (row.size() != 2)
            continue;
        // A repeated key is the file's mistake: the first one counts.
        if (std::none_of(m_pairs.begin(), m_pairs.end(),
                         [&row](const Pair& pair) { return pair.first == row[0]; }))
            m_pairs.emplace_back(row[0], row[1]);
    }
}

void SelectedNotationsList::Read()
{
    std::vector<QStringList> rows;
    CTableFileCsv(QLatin1Char(kSeparator)).Read(m_path, rows);
    Assign(rows);
}

void SelectedNotationsList::ReadFromData(const QByteArray& data)
{
    Assign(CTableFileCsv(QLatin1Char(kSeparator)).Parse(data));
}

bool SelectedNotationsList::Write() const
{
    std::vector<QStringList> rows;
    for (const Pair& pair : m_pairs)
        rows.push_back({pair.first, pair.second});
    try {
        CTableFileCsv(QLatin1Char(kSeparator)).Write(m_path, rows);
        return true;
    } catch (const std::exception& error) {
        qWarning("The selected notations could not be written: %s", error.what());
        return false;
    }
}

QString SelectedNotationsList::FindBest(const QString& key) const
{
    int best = 0;
    QString name = QLatin1String(CNotationsBriefcase::kDefaultSet);
    for (const Pair& pair : m_pairs) {
        const int count = CountMatchingTailComponents(key, pair.first);
        // For the key "/new/job/ir", "/old/job/ir" scores 2 and beats "/new/x/ir" with 1. The
        // strict comparison keeps the earlier pair on a tie.
        if (count > best) {
            best = count;
            name = pair.second;
        }
    }
    return name;
}

void SelectedNotationsList::Select(const QString& key, const QString& setName)
{
    for (Pair& pair : m_pairs)
        if (pair.first == key) {
            pair.second = setName;
            return;
        }
    m_pairs.emplace_back(key, setName);
}

} // namespace tessaro
