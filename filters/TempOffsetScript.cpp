/*
 * Turns temperature-offset scripts into calculators and checks them against a document. The first
 * word of a script selects a parser from a fixed registry; the parser runs a ScriptScanner over
 * the text, converts the measurement part to an id with ParseMeasurementText, applies the check of
 * its kind and returns a calculator holding the id and the numbers. ParseTempOffsetScript and
 * ValidateTempOffsetScript both go through the same Parse methods, the first without document
 * access or error text. Calculators store no measured value but read it through
 * FilterOutsideAccess when asked.
 */
#include "filters/TempOffsetScript.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ValueText.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

namespace tessaro {

namespace {

constexpr const char* kMeasurementMissing = "Measurement '%s' does not exist or is not supported.";
constexpr const char* kUnexpected = "Unexpected regex error.";
// Both usage texts name avg, while ScanMeasurement also takes avr; a change to the words there has
// to be carried over here by hand.
constexpr const char* kReferenceUsage =
    "Syntax error.\nUsage: reference area|point|line <object_index> min|max|avg|val <temperature value>";
constexpr const char* kTableUsage =
    "Syntax error.\nUsage: table [linear] <measurement> <value_pair> <value_pair>...\n"
    "       <measurement>: area|point|line <object_index> min|max|avg|val\n"
    "       <value_pair>: <measurement_value> : <offset_value>";

void SetError(CString* error, const CString& text)
{
    if (error)
        *error = text;
}

// Reads a script from left to right; every step either consumes what it expects or leaves the
// position where it was and answers false. No step looks back, so a parse is linear in the text.
class ScriptScanner
{
public:
    // Keeps a view, not a copy: the text must outlive the scanner and the slices it hands out.
    explicit ScriptScanner(std::string_view text) : m_text(text) {}

    // m_pos never passes the end of the text, so equality is enough here and size() - m_pos in
    // Word cannot wrap around.
    bool AtEnd() const { return m_pos == m_text.size(); }
    std::size_t Position() const { return m_pos; }

    static bool IsSpace(char ch)
    {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
    }
    static bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

    // Any number of whitespace characters; answers how many.
    std::size_t SkipSpaces()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
        return m_pos - start;
    }
    bool RequireSpaces() { return SkipSpaces() > 0; }

    // One of the words (letter case ignored) when whitespace or the end follows it.
    bool Word(std::initializer_list<std::string_view> words, std::string_view* matched = nullptr)
    {
        for (std::string_view word : words) {
            if (m_text.size() - m_pos < word.size())
                continue;
            bool same = true;
            // Only the script's side is folded, so callers must give the words in lower case.
            for (std::size_t i = 0; i < word.size() && same; ++i)
                same = ToLower(m_text[m_pos + i]) == word[i];
            const std::size_t end = m_pos + word.size();
            // The word has to end here, so "tables" does not pass for "table". On a mismatch m_pos
            // is unchanged and the next candidate is tried from the same place.
            if (same && (end == m_text.size() || IsSpace(m_text[end]))) {
                if (matched)
                    *matched = m_text.substr(m_pos, word.size());
                m_pos = end;
                return true;
            }
        }
        return false;
    }

    bool Char(char ch)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == ch) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // An empty run answers false. No value is computed, so a run of digits may have any length
    // here; overflow is noticed later, in ParseMeasurementText or NumberValue.
    bool Digits(std::string_view* digits)
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
            ++m_pos;
        if (digits)
            *digits = m_text.substr(start, m_pos - start);
        return m_pos > start;
    }

    // [-+]?[0-9]*\.?[0-9]+, longest match: what may follow a number in a script is never a digit
    // or a point, so the longest match is the only one that can lead to a whole-script match.
    bool Number(std::string_view* number)
    {
        const std::size_t start = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == '-' || m_text[m_pos] == '+'))
            ++m_pos;
        const bool intPart = Digits(nullptr);
        bool fraction = false;
        // The point is taken only with a digit after it: ".5" passes without an integer part,
        // while "5." yields 5 and leaves the point, on which the caller's next step fails.
        if (m_pos + 1 < m_text.size() && m_text[m_pos] == '.' && IsDigit(m_text[m_pos + 1])) {
            ++m_pos;
            fraction = Digits(nullptr);
        }
        if (!intPart && !fraction) {
            // Gives back a sign that no number followed.
            m_pos = start;
            return false;
        }
        *number = m_text.substr(start, m_pos - start);
        return true;
    }

    std::string_view Slice(std::size_t from, std::size_t to) const { return m_text.substr(from, to - from); }

private:
    static char ToLower(char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A number of the script grammar in the C locale; false when it is out of the double range.
bool NumberValue(std::string_view text, double& value)
{
    // from_chars accepts a leading minus but no plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole view must be consumed, and a value too large for a double is refused. The output
    // is written only after these tests.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// The measurement part: "<type> <digits> <measure>", its text in `measurement`.
bool ScanMeasurement(ScriptScanner& scanner, std::string_view& measurement)
{
    const std::size_t start = scanner.Position();
    // The chain stops at the first failing step and may leave the scanner in the middle of the
    // part, with `measurement` unset; both callers then give up on the script.
    if (!scanner.Word({"area", "point", "line"}) || !scanner.RequireSpaces() || !scanner.Digits(nullptr) ||
        !scanner.RequireSpaces() || !scanner.Word({"min", "max", "avr", "avg", "val"}))
        return false;
    measurement = scanner.Slice(start, scanner.Position());
    return true;
}

// The checks every kind makes first: length and begin word.
bool WithinLength(const CString& script)
{
    // A script of exactly the maximum length is still accepted.
    return script.GetLength() <= kMaxTempOffsetScriptLength;
}

CString FormatLimitText(const CThermo* image, double limit)
{
    // A missing image counts as a temperature image, as in GetReferenceDifferenceLimit; the two
    // must agree, or the limit would be printed in the wrong unit.
    if (image && !image->IsTemperatureSelected())
        return T2SU(image, limit, -1, true);
    // The limit is a temperature difference: shown in the display unit without its zero offset.
    const TempUnitConv& converter = TempUnitConv::Instance();
    return FormatString("%.*f %s", converter.GetPrecision(), converter.DeltaToDisplay(limit),
                        converter.GetUnitSymbol().GetString());
}

} // namespace

TempOffsetCalculatorTable::TempOffsetCalculatorTable(bool linear, const FilterMeasurementId& measurement,
                                                     std::map<double, double> table)
    : m_linear(linear), m_measurement(measurement), m_table(std::move(table))
{}

int TempOffsetCalculatorTable::GetMeasurement(FilterMeasurementId* id) const
{
    if (id)
        *id = m_measurement;
    return 1;
}

double TempOffsetCalculatorTable::GetTableOffset(FilterOutsideAccess& access) const
{
    double x = 0.0;
    // The size is tested first, so a table that cannot be looked up costs no measurement read.
    if (m_table.size() < 2 || !access.GetMeasurementValue(m_measurement, &x))
        return 0.0;
    return Lookup(x);
}

double TempOffsetCalculatorTable::Lookup(double x) const
{
    // The constructor accepts a table of any size. A line needs two entries, and with an empty map
    // the step branch below would dereference end().
    if (m_table.size() < 2)
        return 0.0;
    // Value at x of the line through two pairs. Map keys are distinct, so the divisor is not zero.
    // For 10:1 and 20:3, x = 15 gives (3 - 1) * (15 - 10) / (20 - 10) + 1 = 2.
    const auto line = [x](auto first, auto second) {
        return (second->second - first->second) * (x - first->first) / (second->first - first->first) +
               first->second;
    };
    // First entry whose key is not less than x; its place decides between an exact hit, before the
    // table, past the table and between two entries.
    const auto above = m_table.lower_bound(x);
    // Makes a step begin at its own key: with 10:1 and 20:3, x = 20 gives 3. Without this test the
    // step table would fall through to the lower neighbour and give 1.
    if (above != m_table.end() && above->first == x)
        return above->second;
    // Before the first key the linear table extends its first segment, so x = 5 gives (3 - 1) * (5
    // - 10) / 10 + 1 = 0; the step table holds the first offset, 1.
    if (above == m_table.begin())
        return m_linear ? line(m_table.begin(), std::next(m_table.begin())) : above->second;
    // Must come before the last case, which dereferences `above`. The linear table extends its
    // last segment, so x = 25 gives 4; the step table holds 3.
    if (above == m_table.end()) {
        const auto last = std::prev(m_table.end());
        return m_linear ? line(std::prev(last), last) : last->second;
    }
    const auto below = std::prev(above);
    // Between two keys the step table keeps the offset of the lower one: x = 15 gives 1, where the
    // linear table gives 2.
    return m_linear ? line(below, above) : below->second;
}

TempOffsetCalculatorReference::TempOffsetCalculatorReference(const FilterMeasurementId& measurement,
                                                             double reference)
    : m_measurement(measurement), m_reference(reference)
{}

int TempOffsetCalculatorReference::GetMeasurement(FilterMeasurementId* id) const
{
    if (id)
        *id = m_measurement;
    return 1;
}

bool TempOffsetCalculatorReference::GetReference(FilterOutsideAccess& access, double& measured,
                                                 double* reference) const
{
    // `measured` is passed straight to the access object, so callers may use it only after a true
    // answer.
    if (!access.GetMeasurementValue(m_measurement, &measured))
        return false;
    if (reference)
        *reference = m_reference;
    return true;
}

TempOffsetCalculatorPtr TempOffsetScriptParserReference::Parse(const CString& script,
                                                               FilterOutsideAccess* access,
                                                               CString* error) const
{
    if (!WithinLength(script))
        return nullptr;
    ScriptScanner scanner(script.str());
    std::string_view measurement;
    std::string_view value;
    // The conditions run left to right and consume the text as they go, so their order is the
    // grammar. Trailing whitespace is allowed, but "reference area 1 max 30 x" is refused.
    if (!scanner.Word({"reference"}) || !scanner.RequireSpaces() || !ScanMeasurement(scanner, measurement) ||
        !scanner.RequireSpaces() || !scanner.Number(&value) || (scanner.SkipSpaces(), !scanner.AtEnd())) {
        SetError(error, kReferenceUsage);
        return nullptr;
    }
    FilterMeasurementId id;
    // ScanMeasurement takes any run of digits, so an object number of 0 or one too large for an
    // int gets this far and is refused here.
    if (!ParseMeasurementText(CString(measurement), id)) {
        SetError(error, kUnexpected);
        return nullptr;
    }
    double reference = 0.0;
    if (!NumberValue(value, reference)) {
        SetError(error, kReferenceUsage);
        return nullptr;
    }
    // Comes last because it needs both the id and the number; it writes its own error text.
    if (!CheckReferenceCorrection(id, access, error, reference))
        return nullptr;
    return new TempOffsetCalculatorReference(id, reference);
}

TempOffsetCalculatorPtr TempOffsetScriptParserTable::Parse(const CString& script, FilterOutsideAccess* access,
                                                           CString* error) const
{
    if (!WithinLength(script))
        return nullptr;
    ScriptScanner scanner(script.str());
    std::string_view measurement;
    bool linear = false;
    bool syntax = scanner.Word({"table"}) && scanner.RequireSpaces();
    // The word is optional: when it does not match, the scanner still stands in front of the
    // measurement.
    if (syntax && scanner.Word({"linear"})) {
        linear = true;
        syntax = scanner.RequireSpaces();
    }
    syntax = syntax && ScanMeasurement(scanner, measurement);
    std::map<double, double> table;
    // The pairs: each preceded by whitespace; whitespace alone may end the script.
    while (syntax && !scanner.AtEnd()) {
        // Whitespace separates the pairs, so "10:1 20:3" passes while "10:1:20" fails here after
        // its first pair.
        if (!scanner.RequireSpaces()) {
            syntax = false;
            break;
        }
        if (scanner.AtEnd())
            break;
        std::string_view key;
        std::string_view offset;
        double keyValue = 0.0;
        double offsetValue = 0.0;
        // Whitespace around the colon is optional. A number outside the double range is reported
        // as a syntax error.
        syntax = scanner.Number(&key) && (scanner.SkipSpaces(), scanner.Char(':')) &&
                 (scanner.SkipSpaces(), scanner.Number(&offset)) && NumberValue(key, keyValue) &&
                 NumberValue(offset, offsetValue);
        if (syntax)
            table.emplace(keyValue, offsetValue); // a repeated measured value keeps its first pair
    }
    if (!syntax) {
        SetError(error, kTableUsage);
        return nullptr;
    }
    FilterMeasurementId id;
    if (!ParseMeasurementText(CString(measurement), id)) {
        SetError(error, kUnexpected);
        return nullptr;
    }
    // Counts entries after repeated keys were dropped: "10:1 10:2" leaves one entry and is
    // refused, as is a script without pairs, which the loop above lets through.
    if (!CheckTableMeasurement(id, access, error, table))
        return nullptr;
    // The table may be moved only now, since the check above still reads it.
    return new TempOffsetCalculatorTable(linear, id, std::move(table));
}

const std::vector<TempOffsetScriptParserPtr>& GetTempOffsetScriptParsers()
{
    // The list holds a reference to each parser until the program ends, which keeps the raw
    // pointers from FindTempOffsetScriptParser valid. Its order is also the order of the words in
    // the begin-word message.
    static const std::vector<TempOffsetScriptParserPtr> parsers{new TempOffsetScriptParserTable,
                                                                new TempOffsetScriptParserReference};
    return parsers;
}

CString GetScriptBeginWord(const CString& script)
{
    // A script that starts with one of these separators has an empty begin word and so matches no
    // parser.
    const int end = script.FindOneOf(" \n\r\t");
    return end < 0 ? script : script.Left(end);
}

TempOffsetScriptParser* FindTempOffsetScriptParser(const CString& script)
{
    // Only a copy is lowered, so "TABLE" finds its parser while the script stays as written. A new
    // parser must give its begin word in lower case.
    CString word = GetScriptBeginWord(script);
    word.MakeLower();
    for (const TempOffsetScriptParserPtr& parser : GetTempOffsetScriptParsers())
        if (parser->GetBeginWord() == word)
            return parser.Get();
    return nullptr;
}

TempOffsetCalculatorPtr ParseTempOffsetScript(const CString& script)
{
    const TempOffsetScriptParser* parser = FindTempOffsetScriptParser(script);
    // Without access the document is not consulted, yet a table with fewer than two distinct keys
    // still gives null.
    return parser ? parser->Parse(script, nullptr, nullptr) : nullptr;
}

bool ValidateTempOffsetScript(bool mainOffset, const CString& script, FilterOutsideAccess* access,
                              CString* error)
{
    const TempOffsetScriptParser* parser = FindTempOffsetScriptParser(script);
    if (!parser) {
        if (error) {
            CString words;
            // Built from the registry, giving "'table' or 'reference'", so a newly registered kind
            // appears in the message by itself.
            for (const TempOffsetScriptParserPtr& each : GetTempOffsetScriptParsers()) {
                if (!words.IsEmpty())
                    words += " or ";
                words += "'" + each->GetBeginWord() + "'";
            }
            error->Format("Script begin word is invalid, should be: %s.", words.GetString());
        }
        return false;
    }
    // Decided before parsing, so a reference script used as a filter gets this message even if its
    // syntax is wrong too.
    if (parser->IsMainOffsetOnly() && !mainOffset) {
        if (error)
            error->Format("Script '%s' can only be used as the main offset, not as a filter.",
                          GetScriptBeginWord(script).GetString());
        return false;
    }
    // The calculator serves only as proof of success and is released at once.
    return bool(parser->Parse(script, access, error));
}

bool ParseMeasurementText(const CString& text, FilterMeasurementId& id)
{
    // "(\S+)\s+(\d+)\s+(\S+)" over the whole text.
    const std::string_view all = text.str();
    std::size_t pos = 0;
    // Both lambdas advance the shared `pos`. With `digits` set the word stops at the first
    // non-digit, so in "1a" the letter is left for spaces(), which then fails.
    const auto word = [&](bool digits) {
        const std::size_t start = pos;
        while (pos < all.size() && !ScriptScanner::IsSpace(all[pos]) &&
               (!digits || ScriptScanner::IsDigit(all[pos])))
            ++pos;
        return all.substr(start, pos - start);
    };
    const auto spaces = [&] {
        const std::size_t start = pos;
        while (pos < all.size() && ScriptScanner::IsSpace(all[pos]))
            ++pos;
        return pos > start;
    };
    const std::string_view typeWord = word(false);
    if (typeWord.empty() || !spaces())
        return false;
    const std::string_view number = word(true);
    if (number.empty() || !spaces())
        return false;
    const std::string_view measureWord = word(false);
    // The last word stops at whitespace, so trailing blanks leave `pos` short of the end and the
    // text is refused.
    if (measureWord.empty() || pos != all.size())
        return false;

    e_ThermoProbeType type = ThermoProbeTypePoint;
    e_ThermoProbeMeasurement measurement = ThermoProbeMeasurementValue;
    int index = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    // Scripts count objects from 1 and ids from 0: "area 1 max" gets objectIndex 0, while number 0
    // would give -1 and is refused.
    if (!FromInternalName(CString(typeWord), type) || error != std::errc() ||
        end != number.data() + number.size() || index - 1 < 0 ||
        !FromInternalName(CString(measureWord), measurement))
        return false;
    // `id` is written only after every test has passed, so a failure leaves it unchanged.
    id.measurement = measurement;
    id.objectIndex = index - 1;
    id.probeType = type;
    return true;
}

double GetReferenceDifferenceLimit(const CThermo* image)
{
    if (image && !image->IsTemperatureSelected())
        return 10000.0;
    // Scaled because CheckReferenceCorrection compares the limit directly with a difference of
    // image temperatures.
    return 100.0 * TempUnitConv::GetScale();
}

CString FormatReferenceTooFarText(const CThermo* image, const FilterMeasurementId& id, double measured,
                                  double reference)
{
    // The temporary strings behind GetString() live until the whole call has ended, so the
    // pointers stay valid while the text is formatted.
    return FormatString("Difference between the reference value (%s) and the measured value (%s = %s) is too "
                        "big (>%s). Correction won't be possible.",
                        T2SU(image, reference, -1, true).GetString(), FormatMeasurementId(id).GetString(),
                        T2SU(image, measured, -1, true).GetString(),
                        FormatLimitText(image, GetReferenceDifferenceLimit(image)).GetString());
}

bool CheckReferenceCorrection(const FilterMeasurementId& id, FilterOutsideAccess* access, CString* error,
                              double reference)
{
    // Without a document there is nothing to compare with, so the script is accepted on its syntax
    // alone.
    if (!access)
        return true;
    double measured = 0.0;
    if (!access->GetMeasurementValue(id, &measured)) {
        if (error)
            error->Format(kMeasurementMissing, FormatMeasurementId(id).GetString());
        return false;
    }
    const CThermo* image = access->GetThermo();
    // Without an image neither the format support nor the limit can be checked; a readable
    // measurement is then enough.
    if (!image)
        return true;
    if (!image->SupportsReferenceCorrection()) {
        SetError(error, "Reference correction is not implemented for this image format.");
        return false;
    }
    // A difference equal to the limit passes: on a signal image, measured 12000 against reference
    // 2000 is accepted, against 1999 it is refused.
    if (std::fabs(measured - reference) > GetReferenceDifferenceLimit(image)) {
        if (error)
            *error = FormatReferenceTooFarText(image, id, measured, reference);
        return false;
    }
    return true;
}

bool CheckTableMeasurement(const FilterMeasurementId& id, FilterOutsideAccess* access, CString* error,
                           const std::map<double, double>& table)
{
    // The null target asks only whether the measurement can be read.
    if (access && !access->GetMeasurementValue(id, nullptr)) {
        if (error)
            error->Format(kMeasurementMissing, FormatMeasurementId(id).GetString());
        return false;
    }
    // Independent of `access`, so parsing without a document enforces it as well.
    if (table.size() < 2) {
        SetError(error, "Table must contain at least two entries.");
        return false;
    }
    return true;
}

} // namespace tessaro
