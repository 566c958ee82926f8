/*
 * Keeps each entry as a list of parts whose length tells its kind: one part is a plain path, two
 * or more are a folder followed by file names. The constructor fills the list from the profile;
 * Add and AddImageSet normalise their paths and pass through InsertAtTop, which, like Remove,
 * writes the whole list back at once. Readers check the index through GetParts or IsImageSetEntry,
 * so an index outside the list gives an empty result. UpdateMenu turns the entries into menu texts
 * and has to be called after a change, because the changing methods leave the menu alone.
 */
#include "app/RecentFileList.h"

#include "app/CommandIds.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CommandDispatcher.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace tessaro {

namespace {

constexpr int kEncodedFormat = 2;
constexpr const char* kFormatKey = "Format";

// Indexes count from 0 but the stored names from 1: index 0 gives "File1".
QByteArray EntryKey(int index)
{
    return QByteArray("File") + QByteArray::number(index + 1);
}

// "%", ";" and control characters as "%XX" (their code below 0x80 in two hex digits).
QString EncodePart(const QString& part)
{
    QString encoded;
    encoded.reserve(part.size());
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        if (u == u'%' || u == u';' || u < 0x20 || u == 0x7f)
            encoded += QLatin1Char('%') +
                       QString::number(unsigned(u), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            encoded += c;
    }
    return encoded;
}

// Reverses EncodePart in a single pass, so decoded text is not decoded again: "%253B" becomes
// "%3B", not ";". A "%" without a usable two-digit code below 0x80 after it stays as it is.
QString DecodePart(const QString& part)
{
    QString decoded;
    decoded.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        bool ok = false;
        if (part[i] == QLatin1Char('%') && i + 2 < part.size()) {
            const unsigned value = part.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok && value < 0x80) {
                decoded += QChar(char16_t(value));
                // Skips the two digits; the loop's own step then passes the "%".
                i += 2;
                continue;
            }
        }
        decoded += part[i];
    }
    return decoded;
}

// Cleaning removes "." and ".." steps and doubled slashes, so different spellings of a path
// compare equal in InsertAtTop. Symbolic links are not resolved.
QString AbsolutePath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The path shortened to `maxLength` characters: the file name always stays; as many trailing
// folders as fit follow the first folder and "...".
QString AbbreviatePath(const QString& path, int maxLength)
{
    if (path.size() <= maxLength)
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 3)
        return path;
    // For an absolute path parts[0] is empty, so the head of "/data/x/y.png" is "/data/...".
    const QString head = parts.front() + QLatin1Char('/') + parts[1] + QStringLiteral("/...");
    QString tail = QLatin1Char('/') + parts.back();
    // Grows the tail from the file name backwards and stops at the first folder that does not fit,
    // so the kept folders are adjacent. With a limit of 45,
    // "/data/measurements/2021/spring/sample_0001.img" (46 characters) becomes
    // "/data/.../2021/spring/sample_0001.img" (37).
    for (qsizetype i = parts.size() - 2; i > 1; --i) {
        const QString longer = QLatin1Char('/') + parts[i] + tail;
        if (head.size() + longer.size() > maxLength)
            break;
        tail = longer;
    }
    // Here the tail is just the file name, which is not cut, so the result can still exceed the
    // limit.
    if (head.size() + tail.size() > maxLength)
        return QStringLiteral("...") + tail;
    return head + tail;
}

QString MenuText(int index, const QString& name)
{
    // A single "&" would mark a shortcut key in the menu, so those in the name are doubled to show
    // as themselves.
    QString escaped = name;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The first nine entries get their digit as shortcut key. The name is filled in last, so a
    // "%1" inside it is not taken for a place marker.
    return index < 9 ? QStringLiteral("&%1 %2").arg(index + 1).arg(escaped)
                     : QStringLiteral("%1 %2").arg(index + 1).arg(escaped);
}

} // namespace

RecentFileList::RecentFileList(const CString& section, int size)
    : m_section(section), m_size(std::clamp(size, 1, 16))
{
    ReadList();
}

RecentFileList::~RecentFileList()
{
    // The menu owns these actions and may have been destroyed first; the QPointer is then null and
    // the delete does nothing.
    for (const QPointer<QAction>& action : m_menuActions)
        delete action.data();
}

void RecentFileList::ReadList()
{
    m_entries.clear();
    const WinAppRegistry registry(m_section);
    const bool encoded = registry.GetInt(kFormatKey, 0) == kEncodedFormat;
    for (int i = 0; i < m_size; ++i) {
        const QString text = registry.GetString(EntryKey(i).constData()).toQString();
        if (text.isEmpty())
            continue;
        // Splitting has to come before decoding: in "/data;a%3Bb.png" the encoded ";" belongs to
        // the name, giving the parts "/data" and "a;b.png".
        QStringList parts = text.split(QLatin1Char(';'));
        if (encoded)
            for (QString& part : parts)
                part = DecodePart(part);
        // Empty parts would falsify the part count that tells a plain path from an image set. A
        // value with no parts left is skipped, and later entries close the gap.
        parts.removeIf([](const QString& part) { return part.isEmpty(); });
        if (!parts.isEmpty())
            m_entries.push_back(parts);
    }
}

// Rewrites the values "File1" up to the list's size. Each call stands before "&& ok", so one
// failure does not keep the remaining values from being written.
bool RecentFileList::WriteList() const
{
    WinAppRegistry registry(m_section);
    bool ok = registry.SetInt(kFormatKey, kEncodedFormat);
    for (int i = 0; i < m_size; ++i) {
        const QByteArray key = EntryKey(i);
        if (i < GetCount()) {
            QStringList parts;
            for (const QString& part : m_entries[std::size_t(i)])
                parts.append(EncodePart(part));
            // Removes values past the end of the list, which the next ReadList would otherwise
            // bring back.
            ok = registry.SetString(key.constData(), CString(parts.join(QLatin1Char(';')))) && ok;
        } else if (registry.HasValue(key.constData())) {
            ok = registry.DeleteValue(key.constData()) && ok;
        }
    }
    return ok;
}

void RecentFileList::InsertAtTop(QStringList parts)
{
    // Equality covers all parts in order, so the same images opened in another order form a
    // separate entry. The search has to precede the insertion, which moves parts away.
    const auto equal = std::find(m_entries.begin(), m_entries.end(), parts);
    if (equal != m_entries.end())
        m_entries.erase(equal);
    m_entries.insert(m_entries.begin(), std::move(parts));
    // The list grows by one at most, so this drops the oldest entry.
    if (GetCount() > m_size)
        m_entries.resize(std::size_t(m_size));
    WriteList();
}

void RecentFileList::Add(const CString& path)
{
    const QString full = AbsolutePath(path.toQString());
    if (!full.isEmpty())
        InsertAtTop({full});
}

// The first path that is not empty sets the folder. From "/a/1.png", "/b/2.png" and "/a/3.png" the
// entry becomes "/a", "1.png", "3.png".
void RecentFileList::AddImageSet(const QStringList& paths)
{
    QStringList parts;
    for (const QString& path : paths) {
        const QString full = AbsolutePath(path);
        if (full.isEmpty())
            continue;
        const QFileInfo info(full);
        if (parts.isEmpty())
            parts.append(info.path());
        else if (info.path() != parts.front())
            continue;
        parts.append(info.fileName());
    }
    // Fewer than two parts means that no usable path was given; the list then stays unchanged.
    if (parts.size() >= 2)
        InsertAtTop(parts);
}

void RecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_entries.erase(m_entries.begin() + index);
    WriteList();
}

bool RecentFileList::IsImageSetEntry(int index) const
{
    return index >= 0 && index < GetCount() && m_entries[std::size_t(index)].size() >= 2;
}

QStringList RecentFileList::GetParts(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[std::size_t(index)] : QStringList{};
}

// Also empty for an image set, whose paths come from GetImageSetPaths.
CString RecentFileList::GetPath(int index) const
{
    const QStringList parts = GetParts(index);
    return parts.size() == 1 ? CString(parts.front()) : CString();
}

QStringList RecentFileList::GetImageSetPaths(int index) const
{
    if (!IsImageSetEntry(index))
        return {};
    const QStringList parts = GetParts(index);
    const QDir folder(parts.front());
    QStringList paths;
    // Part 0 is the folder, so the file names start at 1.
    for (qsizetype i = 1; i < parts.size(); ++i)
        paths.append(folder.filePath(parts[i]));
    return paths;
}

CString RecentFileList::GetEntryText(int index) const
{
    return CString(GetParts(index).join(QLatin1Char(' ')));
}

CString RecentFileList::GetDisplayName(int index, const QString& currentFolder) const
{
    const QStringList parts = GetParts(index);
    if (parts.isEmpty())
        return {};
    const bool imageSet = parts.size() >= 2;
    const QString path = imageSet ? QDir(parts.front()).filePath(parts[1]) : parts.front();
    const QFileInfo info(path);
    // info.path() comes without a trailing slash, so the current folder is cleaned before the two
    // are compared.
    QString name = !currentFolder.isEmpty() && info.path() == QDir::cleanPath(currentFolder)
                       ? info.fileName()
                       : AbbreviatePath(path, MaxDisplayLength);
    // The count leaves out the folder part. It is appended after shortening, so the text of a set
    // may be longer than MaxDisplayLength.
    if (imageSet)
        name += QStringLiteral(",...[%1]").arg(parts.size() - 1);
    return CString(name);
}

void RecentFileList::UpdateMenu(QAction& first)
{
    // Drops pointers to actions that were destroyed with their menu; the size check below relies
    // on this.
    m_menuActions.erase(std::remove_if(m_menuActions.begin(), m_menuActions.end(),
                                       [](const QPointer<QAction>& action) { return action.isNull(); }),
                        m_menuActions.end());
    QMenu* menu = nullptr;
    for (QObject* object : first.associatedObjects())
        if ((menu = qobject_cast<QMenu*>(object)))
            break;
    // The actions after the first one, made together for the menu that shows it (again when
    // that menu went away with some of them).
    if (menu && m_menuActions.size() != std::size_t(m_size - 1)) {
        for (const QPointer<QAction>& action : m_menuActions)
            delete action.data();
        m_menuActions.clear();
        const QList<QAction*> actions = menu->actions();
        const qsizetype at = actions.indexOf(&first);
        // The action that follows `first`, or null when it is the last one, in which case
        // insertAction appends. Inserting each new action before this same one keeps them in
        // ascending order.
        QAction* before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
        for (int i = 1; i < m_size; ++i) {
            auto* action = new QAction(menu);
            CommandDispatcher::SetCommandId(action, CommandId(ID_FILE_MRU_FILE1 + i));
            menu->insertAction(before, action);
            m_menuActions.emplace_back(action);
        }
    }
    const QString folder = QDir::currentPath();
    if (GetCount() == 0)
        first.setText(QStringLiteral("Recent File"));
    else
        first.setText(MenuText(0, GetDisplayName(0, folder).toQString()));
    // Entry 0 is shown on `first`, so action i carries entry i + 1. Actions without an entry are
    // hidden rather than deleted, ready for a longer list.
    for (std::size_t i = 0; i < m_menuActions.size(); ++i) {
        QAction* action = m_menuActions[i];
        const int index = int(i) + 1;
        action->setVisible(index < GetCount());
        if (index < GetCount())
            action->setText(MenuText(index, GetDisplayName(index, folder).toQString()));
    }
}

} // namespace tessaro
