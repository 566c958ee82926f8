/*
 * Lists the folder entries that fit the wildcard, reads an index from each name the expression
 * matches, and returns one more than the highest. Gaps are not filled: indexes 1, 2 and 7 give 8.
 */
#include "platform/dravune/FileNameNextIndexFinder.h"

#include <QDir>
#include <QRegularExpression>

#include <limits>

namespace tessaro {

FileNameNextIndexFinder::FileNameNextIndexFinder(const CString& regExp, int indexGroup, const CString& mask)
    : m_regExp(regExp), m_indexGroup(indexGroup), m_mask(mask)
{}

unsigned FileNameNextIndexFinder::FindNextIndex(const CString& folder) const
{
    const QRegularExpression expression(m_regExp.toQString());
    // Group 0 would be the whole match rather than an index, so only groups from 1 to captureCount
    // are accepted.
    if (m_indexGroup <= 0 || !expression.isValid() || m_indexGroup > expression.captureCount())
        return 1;
    constexpr unsigned kLargest = std::numeric_limits<unsigned>::max();
    unsigned highest = 0;
    const QStringList names =
        QDir(folder.toQString())
            .entryList({m_mask.toQString()},
                       QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = expression.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qulonglong index = match.captured(m_indexGroup).toULongLong(&ok);
        // The largest unsigned value is excluded so that the final + 1 cannot wrap to 0: with 32
        // bits, 4294967295 sets highest to 4294967294.
        if (!ok || index >= kLargest) {
            // An empty group means the name matched without an index, so it does not count.
            if (match.captured(m_indexGroup).isEmpty())
                continue;
            highest = kLargest - 1; // too large to count on: the largest index follows
            continue;
        }
        highest = std::max(highest, static_cast<unsigned>(index));
    }
    return highest + 1;
}

} // namespace tessaro
