#pragma once
// SelectedNotationsList: which notation set each image folder uses. An ordered list of pairs
// {folder key; set name} with unique keys, kept in the table file "selected_notations.list" (cells
// divided by ':', a key holding ':' quoted). A folder key is the absolute path of the image's
// folder with '/' and no trailing separator; the best pair for a key is the one sharing the most
// path components from the right, the earlier one on a tie, ".Default" when none shares any.
//
// The file is outside input: a missing, oversized or unreadable file leaves the list empty, and a
// line with other than two cells is skipped. User-interface thread only.
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace tessaro {

class SelectedNotationsList
{
public:
    using Pair = std::pair<QString, QString>; // folder key, set name

    // The folder key of an image path: its folder made absolute, '/'-separated, without a
    // trailing separator (the root folder stays "/").
    static QString MakeNotationsKey(const QString& imagePath);
    // The number of equal path components of two keys counted from the right, up to the first
    // difference (case-sensitive).
    static int CountMatchingTailComponents(const QString& first, const QString& second);

    explicit SelectedNotationsList(QString path = QString());

    const QString& GetPath() const { return m_path; }
    const std::vector<Pair>& GetPairs() const { return m_pairs; }

    // Replaces the pairs by those of the file (empty when it cannot be read).
    void Read();
    // Replaces the pairs by those of the text of a list file.
    void ReadFromData(const QByteArray& data);
    // Writes the pairs to the file (temporary file, then rename). False when it failed; the old
    // file is then untouched.
    bool Write() const;

    // The set name of the best pair for the key; ".Default" when none matches.
    QString FindBest(const QString& key) const;
    // Stores the set name for the key: an equal key keeps its place, a new key is appended.
    void Select(const QString& key, const QString& setName);

private:
    void Assign(const std::vector<QStringList>& rows);

    QString m_path;
    std::vector<Pair> m_pairs;
};

} // namespace tessaro
