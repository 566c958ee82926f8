/*
 * Expands tagged file-name patterns into names, and reads patterns back as regular expressions or
 * simple naming forms. SplitPattern is the shared parser: it cuts a pattern into literal text and
 * tags, and its callers decide what a tag means, trying the builder's own names before the
 * replacer's. MakeTaggedName fills in the values; the sub-path and file-name variants then make
 * the text safe before they add a distinguishing suffix, because the safe name's length helps
 * decide whether one is needed. The builder's one piece of state is the replacer pointer, which
 * may be null.
 */
#include "platform/dravune/CNameBuilder.h"

#include "platform/dravune/PathNameHelpers.h"
#include "platform/framework/TextTranslation.h"

#include <QDateTime>

#include <string>
#include <vector>

namespace tessaro {

namespace {

// A piece of a pattern: literal text, or a tag's name (without brackets).
struct PatternPiece
{
    bool isTag = false;
    std::string text;
};

// Splits a pattern into literal text and tags. A tag is "<" name ">" with a name that is not empty
// and holds no "<" and no separator; every other "<" is literal text.
std::vector<PatternPiece> SplitPattern(const std::string& pattern)
{
    std::vector<PatternPiece> pieces;
    auto addLiteral = [&pieces](const std::string& text) {
        if (text.empty())
            return;
        // Neighbouring literals are merged, so a stray "<" does not split the text around it:
        // "a<b<date>" gives the literal "a<b" and the tag "date".
        if (!pieces.empty() && !pieces.back().isTag)
            pieces.back().text += text;
        else
            pieces.push_back({false, text});
    };
    std::size_t position = 0;
    while (position < pattern.size()) {
        const std::size_t open = pattern.find('<', position);
        if (open == std::string::npos) {
            addLiteral(pattern.substr(position));
            break;
        }
        addLiteral(pattern.substr(position, open - position));
        // The first of these four characters after "<" decides: only ">" with something before it
        // closes a tag. Otherwise just the "<" is consumed and the scan resumes right behind it,
        // so a real tag that starts later is still found.
        const std::size_t close = pattern.find_first_of("<>/\\", open + 1);
        if (close == std::string::npos || pattern[close] != '>' || close == open + 1) {
            addLiteral("<");
            position = open + 1;
            continue;
        }
        pieces.push_back({true, pattern.substr(open + 1, close - open - 1)});
        position = close + 1;
    }
    return pieces;
}

// The digits of a counter tag: 0 for "counter", N for "counter:N" (1..16), -1 for other names.
int CounterDigits(const std::string& name)
{
    if (name == "counter")
        return 0;
    static const std::string prefix = "counter:";
    // At most two characters may follow the prefix, which also keeps the sum below from
    // overflowing. "counter:04" gives 4, while "counter:004" is no counter tag.
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 2)
        return -1;
    int digits = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        digits = digits * 10 + (name[i] - '0');
    }
    // "counter:0" and "counter:17" are refused here and so are treated like a tag of unknown name.
    return digits >= 1 && digits <= CNameBuilder::kMaxCounterDigits ? digits : -1;
}

bool IsOwnTag(const std::string& name)
{
    return name == "date" || name == "hour" || name == "time" || name == "frametag" ||
           CounterDigits(name) >= 0;
}

// Zeros are added but digits are not cut: 42 with 4 digits gives "0042", 12345 stays "12345", and
// 0 digits leaves the number as it is.
std::string Padded(unsigned long long value, int digits)
{
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits - static_cast<int>(text.size())), '0');
    return text;
}

// The builder's own tags in the order they are offered.
struct OwnTag
{
    const char* tag;
    const char* description; // keyed text
};
constexpr OwnTag kOwnTags[] = {
    {"<counter>", "**(TA001972_Counter)"},      {"<counter:4>", "**(CV1311_Counter with 4 digits)"},
    {"<date>", "**(CV1312_Date (YYYY-MM-DD))"}, {"<hour>", "**(CV1313_Hour (HH))"},
    {"<time>", "**(CV1314_Time (HH-MM-SS))"},   {"<frametag>", "**(TA001786_Frame Tag)"},
};
constexpr int kOwnTagCount = static_cast<int>(std::size(kOwnTags));

// The pieces of a simple form's pattern, in order (see the header comment).
std::vector<std::string> SimplePieces(const SimplifiedNameBuilderTags& tags)
{
    // The order of these pushes is the order in the pattern. ConvertToSimplifiedTags compares its
    // input with this output, so a change here also changes which patterns it recognises as
    // simple.
    std::vector<std::string> pieces;
    if (!tags.baseName.IsEmpty())
        pieces.push_back(tags.baseName.str());
    if (tags.frameTag)
        pieces.emplace_back("<frametag>");
    using S = SimplifiedNameBuilderTags;
    if (tags.style == S::StyleDateCounter || tags.style == S::StyleDateHourCounter ||
        tags.style == S::StyleDateTime)
        pieces.emplace_back("<date>");
    if (tags.style == S::StyleDateHourCounter)
        pieces.emplace_back("<hour>");
    if (tags.style == S::StyleDateTime)
        pieces.emplace_back("<time>");
    // Digits of -1 suppress the counter in the plain counter style alone; the two date styles with
    // a counter then fall back to "<counter>". Date and time has no counter whatever the digits
    // say.
    const bool counter = tags.style == S::StyleDateCounter || tags.style == S::StyleDateHourCounter ||
                         (tags.style == S::StyleCounter && tags.counterDigits >= 0);
    if (counter) {
        const int digits = std::min(tags.counterDigits, CNameBuilder::kMaxCounterDigits);
        pieces.push_back(digits > 0 ? "<counter:" + std::to_string(digits) + ">" : std::string("<counter>"));
    }
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces, char separator)
{
    std::string result;
    for (const std::string& piece : pieces) {
        if (!result.empty())
            result += separator;
        result += piece;
    }
    return result;
}

// The part of a pattern after its last separator.
std::string FileNamePart(const std::string& pattern)
{
    const std::size_t last = pattern.find_last_of("/\\");
    return last == std::string::npos ? pattern : pattern.substr(last + 1);
}

// The number of capturing groups in a regular expression: "(" not escaped, not opening "(?".
int CountGroups(const std::string& regExp)
{
    // Brackets inside a character class or after a backslash are plain characters and open no
    // group: "(a)[(]\((?:b)" counts 1.
    int groups = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < regExp.size(); ++i) {
        const char ch = regExp[i];
        if (ch == '\\') {
            ++i;
        } else if (inClass) {
            inClass = ch != ']';
        } else if (ch == '[') {
            inClass = true;
        } else if (ch == '(' && (i + 1 >= regExp.size() || regExp[i + 1] != '?')) {
            ++groups;
        }
    }
    return groups;
}

bool HasCounterTag(const std::string& pattern)
{
    for (const PatternPiece& piece : SplitPattern(pattern)) {
        if (piece.isTag && CounterDigits(piece.text) >= 0)
            return true;
    }
    return false;
}

} // namespace

bool CNameBuilder::IsKnownByReplacer(const CString& tagName) const
{
    // An empty expression from the replacer is the sign that it does not know the tag.
    return m_replacer && !m_replacer->GetTagRegExp(tagName).IsEmpty();
}

CString CNameBuilder::MakeTaggedName(const CString& pattern, const NameBuilderData& data) const
{
    const QDateTime time = data.time.ToQDateTime(Qt::UTC); // the fields as given (local time)
    std::string result;
    for (const PatternPiece& piece : SplitPattern(pattern.str())) {
        if (!piece.isTag) {
            result += piece.text;
            continue;
        }
        const CString name(piece.text);
        // The index is widened before the addition, so a large index plus counter does not wrap at
        // the range of unsigned. Index 7 and counter 2 give "0009" for "<counter:4>".
        if (const int digits = CounterDigits(piece.text); digits >= 0)
            result += Padded(static_cast<unsigned long long>(data.index) + data.counter, digits);
        else if (piece.text == "date")
            result += time.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        else if (piece.text == "hour")
            result += time.toString(QStringLiteral("HH")).toStdString();
        else if (piece.text == "time")
            result += time.toString(QStringLiteral("HH-mm-ss")).toStdString();
        else if (piece.text == "frametag")
            result += MakeCorrectFileName(data.text).str();
        else if (IsKnownByReplacer(name))
            result += MakeCorrectFileName(m_replacer->GetTagValue(name, data)).str();
        else
            result += "<" + piece.text + ">";
    }
    return CString(std::move(result));
}

CString CNameBuilder::DistinguishingSuffix(const CString& pattern, const NameBuilderData& data,
                                           int lastComponentBytes)
{
    // A counter in the file name tells the names apart, unless the name was cut at the length
    // limit (the counter may be what was cut off).
    if (HasCounterTag(FileNamePart(pattern.str())) && lastComponentBytes < kMaxFileNameBytes)
        return CString();
    // A frame file gets its number even when that is 0, since the frames of one recording would
    // otherwise share a name: counter 12 gives "_000012". A recording name is left plain until its
    // first repeat, then counter 3 gives "_3".
    if (data.perFrame != 0)
        return CString("_" + Padded(data.counter, 6));
    if (data.counter > 0)
        return CString("_" + std::to_string(data.counter));
    return CString();
}

// The suffix goes onto the last component after it was made safe, which is cut short enough to
// keep it: long tag values must not cut off what tells two names apart.
CString CNameBuilder::AppendSuffix(const CString& pattern, const NameBuilderData& data,
                                   const CString& safePath)
{
    // Only the last component is measured and cut; the folders in front are passed through. With
    // the 255-byte limit, the suffix "_000012" takes 7 bytes and leaves 248 for the component.
    const std::string& path = safePath.str();
    const std::size_t last = path.rfind('/');
    const std::size_t start = last == std::string::npos ? 0 : last + 1;
    const CString component(path.substr(start));
    const CString suffix = DistinguishingSuffix(pattern, data, component.GetLength());
    if (suffix.IsEmpty())
        return safePath;
    return CString(path.substr(0, start)) + CutUtf8Text(component, kMaxFileNameBytes - suffix.GetLength()) +
           suffix;
}

// The length is passed as 0, so a counter tag in the file name is enough to leave out the suffix;
// this variant neither makes the name safe nor applies the length limit.
CString CNameBuilder::MakeName(const CString& pattern, const NameBuilderData& data) const
{
    return MakeTaggedName(pattern, data) + DistinguishingSuffix(pattern, data, 0);
}

CString CNameBuilder::MakeSubPathName(const CString& pattern, const NameBuilderData& data) const
{
    // The suffix is decided by the file-name part of the pattern: in "<counter>/img" the counter
    // stands in a folder, so a repeated recording name still gets one.
    return AppendSuffix(pattern, data, MakeCorrectSubPathName(MakeTaggedName(pattern, data)));
}

// The folders are dropped from the pattern before the tags are filled in. A separator inside a
// tag's value therefore cannot be taken for a folder and cut the name.
CString CNameBuilder::MakeFileName(const CString& pattern, const NameBuilderData& data) const
{
    const CString fileNamePattern(FileNamePart(pattern.str()));
    return AppendSuffix(fileNamePattern, data, MakeCorrectFileName(MakeTaggedName(fileNamePattern, data)));
}

CString CNameBuilder::MakeSampleName(const CString& pattern, CDateTime time) const
{
    // The defaults do the rest: index 1 and counter 0 without the frame flag, so "img_<counter:4>"
    // shows as "img_0001" with no suffix.
    NameBuilderData data;
    data.time = time;
    data.text = "FrameTag";
    return MakeName(pattern, data);
}

// Mirrors MakeTaggedName tag by tag, so a change in how a tag is written must be made in both.
// "img<counter>" becomes "^img(\d+)(?:_\d+)?(?:\..*)?$" with group 1.
bool CNameBuilder::MakeRegexp(const CString& fileNamePattern, CString& regExp, int& indexGroup) const
{
    std::string result = "^";
    int groups = 0;
    indexGroup = 0;
    for (const PatternPiece& piece : SplitPattern(fileNamePattern.str())) {
        const CString name(piece.text);
        if (!piece.isTag) {
            result += RegExScreen(name).str();
        } else if (CounterDigits(piece.text) >= 0) {
            // Only the first counter captures; further ones match digits without a group, so that
            // indexGroup stays unambiguous.
            if (indexGroup == 0) {
                indexGroup = ++groups;
                result += "(\\d+)";
            } else {
                result += "\\d+";
            }
        } else if (piece.text == "date") {
            result += "\\d{4}-\\d{2}-\\d{2}";
        } else if (piece.text == "hour") {
            result += "\\d{2}";
        } else if (piece.text == "time") {
            result += "\\d{2}-\\d{2}-\\d{2}";
        } else if (piece.text == "frametag") {
            result += ".*";
        } else if (IsKnownByReplacer(name)) {
            const std::string tagRegExp = m_replacer->GetTagRegExp(name).str();
            // Groups inside the replacer's expression shift the numbering. If a tag with two
            // groups stands before the counter, the counter's group is 3.
            groups += CountGroups(tagRegExp);
            result += tagRegExp;
        } else {
            result += RegExScreen(CString("<" + piece.text + ">")).str();
        }
    }
    // A repeated name's counter and any extension.
    result += "(?:_\\d+)?(?:\\..*)?$";
    regExp = CString(std::move(result));
    // Without a counter the expression is still handed out, but indexGroup is 0.
    return indexGroup > 0;
}

int CNameBuilder::GetTagCount() const
{
    int count = kOwnTagCount;
    NameTagInfo info;
    // The replacer is asked for 0, 1, 2 and so on until it answers false. It must do so past its
    // last tag, or this loop does not end.
    while (m_replacer && m_replacer->GetTagInfo(count - kOwnTagCount, info))
        ++count;
    return count;
}

bool CNameBuilder::GetTagInfo(int index, NameTagInfo& info) const
{
    if (index < 0)
        return false;
    if (index < kOwnTagCount) {
        info.tagText = kOwnTags[index].tag;
        info.showText = info.tagText;
        info.description =
            CString(TextTranslation::Translate(QString::fromUtf8(kOwnTags[index].description)));
        info.separatorBefore = false;
        return true;
    }
    // The replacer numbers its tags from 0, so index 6, the first after the six own tags, is its
    // tag 0.
    return m_replacer && m_replacer->GetTagInfo(index - kOwnTagCount, info);
}

bool CNameBuilder::TestTags(const CString& pattern,
                            const std::function<bool(const CString& tagName)>& predicate) const
{
    // Tags that neither the builder nor the replacer knows are passed to the predicate too; the
    // search stops at the first hit.
    for (const PatternPiece& piece : SplitPattern(pattern.str())) {
        if (piece.isTag && predicate(CString(piece.text)))
            return true;
    }
    return false;
}

bool CNameBuilder::IsTimeTag(const CString& tagName)
{
    return tagName == "date" || tagName == "hour" || tagName == "time";
}

bool CNameBuilder::IsFrameTagTag(const CString& tagName)
{
    return tagName == "frametag";
}

CString CNameBuilder::ClearTags(const CString& pattern) const
{
    std::string cleared;
    for (const PatternPiece& piece : SplitPattern(pattern.str())) {
        if (!piece.isTag) {
            cleared += piece.text;
        } else if (IsOwnTag(piece.text) || IsKnownByReplacer(CString(piece.text))) {
            // One underscore goes with its tag, so "shot_<date>_<counter>" shrinks to "shot_",
            // "shot", "shot_" and finally "shot" as the pieces are taken in turn.
            if (!cleared.empty() && cleared.back() == '_')
                cleared.pop_back();
        } else {
            cleared += "<" + piece.text + ">";
        }
    }
    // Trim every component, keeping the separators as written.
    std::string result;
    std::size_t start = 0;
    // The "<=" lets an empty component after a final separator pass through; the last round sets
    // start beyond the size and ends the loop. A component of nothing but blanks and underscores
    // becomes empty, while its separator stays.
    while (start <= cleared.size()) {
        std::size_t end = cleared.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = cleared.size();
        const std::string component = cleared.substr(start, end - start);
        const std::size_t first = component.find_first_not_of("_ ");
        if (first != std::string::npos)
            result += component.substr(first, component.find_last_not_of("_ ") - first + 1);
        if (end < cleared.size())
            result += cleared[end];
        start = end + 1;
    }
    return CString(std::move(result));
}

// Works by trial: for the combinations of frame tag and style it builds the tag text and checks
// whether the pattern ends with it. For "shot_<date>_<counter:4>" the counter style leaves the
// base "shot_<date>", which is refused for its tag; date and counter leaves "shot", which is
// returned.
SimplifiedNameBuilderTags CNameBuilder::ConvertToSimplifiedTags(const CString& pattern)
{
    const std::string& text = pattern.str();
    // The digits the pattern's counter tag asks for, -1 without one.
    int digits = -1;
    for (const PatternPiece& piece : SplitPattern(text)) {
        if (piece.isTag && CounterDigits(piece.text) >= 0) {
            digits = CounterDigits(piece.text);
            break;
        }
    }
    for (const bool frameTag : {false, true}) {
        for (int style = SimplifiedNameBuilderTags::StyleCounter;
             style < SimplifiedNameBuilderTags::StyleCustom; ++style) {
            SimplifiedNameBuilderTags tags;
            tags.style = style;
            // Date and time shows no counter, so its digits are set to the neutral 0 instead of
            // -1, which belongs to the plain counter style.
            tags.counterDigits = style == SimplifiedNameBuilderTags::StyleDateTime ? 0 : digits;
            tags.frameTag = frameTag;
            const std::string suffix = Join(SimplePieces(tags), '_');
            std::string base;
            if (text == suffix) {
                base.clear();
            } else if (suffix.empty()) {
                // The tag text is empty only for the counter style without counter and frame tag;
                // the whole pattern is then the base name, as with "shot".
                base = text;
            } else if (text.size() > suffix.size() + 1 &&
                       text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                       text[text.size() - suffix.size() - 1] == '_') {
                base = text.substr(0, text.size() - suffix.size() - 1);
            } else {
                continue;
            }
            // A tag or folder left in the base cannot be shown by the simple form, so the next
            // combination is tried.
            if (base.find_first_of("<>/\\") != std::string::npos)
                continue;
            if (base.empty() && suffix.empty())
                continue; // an empty pattern is custom
            tags.baseName = CString(base);
            if ((style == SimplifiedNameBuilderTags::StyleDateCounter ||
                 style == SimplifiedNameBuilderTags::StyleDateHourCounter) &&
                digits < 0)
                continue;
            return tags;
        }
    }
    // The comparison is by written text, so "img_<counter:04>" ends up here although it means 4
    // digits: the form would write it as "<counter:4>".
    SimplifiedNameBuilderTags custom;
    custom.baseName = pattern;
    custom.style = SimplifiedNameBuilderTags::StyleCustom;
    return custom;
}

// Undoes ConvertToSimplifiedTags: a form that came from there gives back the pattern it was made
// from. The custom style returns its base name unchanged because that holds the whole pattern.
CString CNameBuilder::MakeNameWithTags(const SimplifiedNameBuilderTags& tags)
{
    if (tags.style == SimplifiedNameBuilderTags::StyleCustom)
        return tags.baseName;
    return CString(Join(SimplePieces(tags), '_'));
}

// The date and the hour do not count, as many names can fall within one day or hour. Tags in
// folders do not count either: "<time>/img" is not unique.
bool CNameBuilder::IsUnique(const CString& pattern)
{
    for (const PatternPiece& piece : SplitPattern(FileNamePart(pattern.str()))) {
        if (piece.isTag && (piece.text == "time" || CounterDigits(piece.text) >= 0))
            return true;
    }
    return false;
}

} // namespace tessaro
