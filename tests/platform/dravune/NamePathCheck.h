#pragma once
// The check every built recording path must pass (the fuzz target and the corpus test share it):
// a pattern, a frame tag and a project name from outside, split at the first two line feeds, give
// a recording path and a frame-file path below a storage folder; both stay inside that folder,
// made of components that are not empty, not "." or "..", free of separators and control
// characters and at most 255 bytes long.
#include "platform/dravune/CNameBuilder.h"
#include "platform/dravune/PathNameHelpers.h"

#include <QByteArray>
#include <QDir>

#include <stdexcept>
#include <string>

namespace tessaro::test {

// Answers "project" with a text from outside.
class OutsideProjectReplacer : public NameTagReplacer
{
public:
    explicit OutsideProjectReplacer(CString value) : m_value(std::move(value)) {}
    bool GetTagInfo(int, NameTagInfo&) const override { return false; }
    CString GetTagValue(const CString& name, const NameBuilderData&) const override
    {
        return name == "project" ? m_value : CString();
    }
    CString GetTagRegExp(const CString& name) const override
    {
        return name == "project" ? "(" + RegExScreen(m_value) + ")" : CString();
    }

private:
    CString m_value;
};

// Throws std::logic_error unless the path is the folder followed by safe components.
inline void ExpectInsideFolder(const std::string& folder, const std::string& path)
{
    if (path.compare(0, folder.size() + 1, folder + "/") != 0)
        throw std::logic_error("a built path does not start with its storage folder");
    const std::string rest = path.substr(folder.size() + 1);
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string component = rest.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            throw std::logic_error("a built path holds an empty, \".\" or \"..\" component");
        if (component.size() > static_cast<std::size_t>(kMaxFileNameBytes))
            throw std::logic_error("a built path holds a component longer than 255 bytes");
        for (const char ch : component) {
            if (ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
                throw std::logic_error("a built path holds a separator or control character in a component");
        }
        start = end + 1;
    }
    const QString cleaned =
        QDir::cleanPath(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    if (!cleaned.startsWith(QString::fromStdString(folder) + QLatin1Char('/')))
        throw std::logic_error("a built path leaves its storage folder once cleaned");
}

// Builds the paths of the input and checks them; answers how many paths had a name (0 to 2).
inline int BuildNamePathsAndCheck(const QByteArray& input)
{
    const std::string text(input.constData(), static_cast<std::size_t>(input.size()));
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
    const CString pattern(text.substr(0, first));
    const CString frameTag(first == std::string::npos ? std::string()
                                                      : text.substr(first + 1, second - first - 1));
    const CString project(second == std::string::npos ? std::string() : text.substr(second + 1));

    const std::string folder = "/storage/recordings";
    const OutsideProjectReplacer replacer(project);
    const CNameBuilder builder(&replacer);
    NameBuilderData data;
    data.time = CDateTime::FromFields(2026, 12, 16, 5, 4, 3);
    data.text = frameTag;
    data.index = 12;
    int named = 0;
    const CString sub = builder.MakeSubPathName(pattern, data);
    if (!sub.IsEmpty()) {
        ++named;
        ExpectInsideFolder(folder, folder + "/" + sub.str());
        data.perFrame = 1;
        data.counter = 3;
        const CString frame = builder.MakeFileName(pattern, data);
        if (frame.IsEmpty())
            throw std::logic_error("a frame file has no name");
        ++named;
        ExpectInsideFolder(folder, folder + "/" + sub.str() + "/" + frame.str());
    }
    return named;
}

} // namespace tessaro::test
