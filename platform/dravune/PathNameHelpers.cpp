/*
 * Splits, joins and cleans path and file name text. The cleaning works byte by byte on UTF-8,
 * which is sound because separators and control characters are single bytes below 0x80 that do not
 * occur inside longer sequences. MakeCorrectFileName is the base: sub-paths are cleaned with it
 * component by component, and the documents folder uses it for its last part.
 */
#include "platform/dravune/PathNameHelpers.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <string>

namespace tessaro {

namespace {

bool IsControl(unsigned char ch)
{
    return ch < 0x20 || ch == 0x7F;
}

// Cuts the text to at most `bytes` bytes, dropping a UTF-8 sequence that would be split.
void CutUtf8(std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return;
    // text[end] is the first byte to be dropped. Cutting "aé" (3 bytes) to 2 finds a continuation
    // byte there, steps back to the lead byte at 1 and leaves "a".
    std::size_t end = bytes;
    // Step back over continuation bytes to the lead byte of the sequence that crosses the limit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

} // namespace

bool IsPathSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

void SplitPath(const CString& path, CString& folder, CString& name)
{
    // "a/b.txt" gives "a" and "b.txt"; "a/" gives "a" and an empty name.
    const std::string& text = path.str();
    const std::size_t last = text.find_last_of("/\\");
    if (last == std::string::npos) {
        folder.Empty();
        name = path;
        return;
    }
    folder = CString(text.substr(0, last));
    name = CString(text.substr(last + 1));
}

CString AddSlash(const CString& path)
{
    if (path.IsEmpty() || IsPathSeparator(path.str().back()))
        return path;
    return path + '/';
}

CString MakeCorrectFileName(const CString& name, const char* replacement)
{
    // The replacement is filtered as well, or it could bring separators back into the name. A null
    // or empty one simply removes the bad characters.
    std::string safeReplacement;
    for (const char* ch = replacement; ch && *ch; ++ch) {
        if (!IsPathSeparator(*ch) && !IsControl(static_cast<unsigned char>(*ch)))
            safeReplacement += *ch;
    }
    std::string result;
    result.reserve(name.str().size());
    for (const char ch : name.str()) {
        if (IsPathSeparator(ch) || IsControl(static_cast<unsigned char>(ch)))
            result += safeReplacement;
        else
            result += ch;
    }
    const std::size_t first = result.find_first_not_of(' ');
    if (first == std::string::npos)
        return CString();
    result = result.substr(first, result.find_last_not_of(' ') - first + 1);
    CutUtf8(result, kMaxFileNameBytes);
    // Cutting may leave blanks at the end again.
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    // Tested last, because trimming can produce these names: " .. " becomes "..".
    if (result == "." || result == "..")
        return CString();
    return CString(std::move(result));
}

CString CutUtf8Text(const CString& text, int bytes)
{
    std::string result = text.str();
    // A negative count becomes 0; cast directly, it would turn into a huge size and cut nothing.
    CutUtf8(result, static_cast<std::size_t>(std::max(bytes, 0)));
    return CString(std::move(result));
}

CString MakeCorrectSubPathName(const CString& subPath)
{
    std::string result;
    const std::string& text = subPath.str();
    std::size_t start = 0;
    // Empty components and those cleaned to nothing are left out, so "../a//b\c" becomes "a/b/c",
    // and the result neither starts with a slash nor climbs out of its folder.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = text.size();
        const CString component = MakeCorrectFileName(CString(text.substr(start, end - start)));
        if (!component.IsEmpty()) {
            if (!result.empty())
                result += '/';
            result += component.str();
        }
        start = end + 1;
    }
    return CString(std::move(result));
}

CString MakeCorrectPathName(const CString& path)
{
    std::string result;
    for (char ch : path.str()) {
        if (ch == '\\')
            ch = '/';
        // Compares with the last character written, after the backslash was converted, so mixed
        // runs such as "\/" also shrink to one slash.
        if (ch == '/' && !result.empty() && result.back() == '/')
            continue;
        result += ch;
    }
    // The length test keeps the root "/" from becoming empty.
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return CString(std::move(result));
}

CString RegExScreen(const CString& text)
{
    return CString(QRegularExpression::escape(text.toQString()));
}

CString GetMyDocumentsFolder(const CString& subFolder)
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    // MakeCorrectPathName strips a trailing slash, so AddSlash must follow it. A subFolder that
    // cleans to nothing leaves the documents folder with its slash.
    return AddSlash(MakeCorrectPathName(CString(documents))) + MakeCorrectFileName(subFolder);
}

} // namespace tessaro
