#pragma once
// Temperature-offset scripts: the small language in which an offset filter derives its offset
// from a measurement of an analysis object on every run.
//
//   table [linear] <measurement> <value_pair> <value_pair> ...
//       the offset is looked up by the measured value: a step function, or with "linear" a
//       linear interpolation (and extrapolation) between the pairs;
//   reference <measurement> <temperature value>
//       the measurement is to read the given value; only the image's main offset may hold it,
//       and the correction-parameter filter turns the difference into a raw-value correction.
//   <measurement>: area|point|line <object number from 1> min|max|avg|avr|val
//   <value_pair>:  <measured value> : <offset>
//
// Words are matched without regard to letter case; any whitespace (blanks, tabs, line breaks)
// separates the parts. Numbers are an optional sign, digits, an optional point and digits
// ("5", "-0.5", "+.5"; no exponent, no trailing point) and are read in the C locale. Scripts
// are read by a hand-written parser in one pass over the text; scripts longer than
// kMaxTempOffsetScriptLength are refused without a message.
//
// Parsing gives an immutable calculator (shared by reference count), which the filter asks on
// every run; the measurement is read anew through FilterOutsideAccess each time, so calculators
// may be used on any thread that runs filters.
#include "filters/FilterOutsideAccess.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <map>
#include <vector>

namespace tessaro {

class CThermo;

inline constexpr int kMaxTempOffsetScriptLength = 65536;

class TempOffsetCalculator : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Copies the script's measurement when `id` is given; answers 1.
    virtual int GetMeasurement(FilterMeasurementId* id) const = 0;
    // The offset to add now; 0.0 for a reference calculator or when the measurement is missing.
    virtual double GetTableOffset(FilterOutsideAccess& access) const = 0;
    virtual bool IsReference() const { return false; }
    // A reference calculator reads its measurement into `measured` and gives its reference value;
    // false when the measurement cannot be read (and always for a table).
    virtual bool GetReference(FilterOutsideAccess& access, double& measured, double* reference) const
    {
        return false;
    }

protected:
    ~TempOffsetCalculator() override = default;
};

using TempOffsetCalculatorPtr = CRefcountPtr<TempOffsetCalculator>;

class TempOffsetCalculatorTable final : public TempOffsetCalculator
{
public:
    TempOffsetCalculatorTable(bool linear, const FilterMeasurementId& measurement,
                              std::map<double, double> table);
    int GetMeasurement(FilterMeasurementId* id) const override;
    double GetTableOffset(FilterOutsideAccess& access) const override;
    // The lookup for a measured value x (the table must hold at least two entries).
    double Lookup(double x) const;
    bool IsLinear() const { return m_linear; }
    const std::map<double, double>& GetTable() const { return m_table; }

private:
    const bool m_linear;
    const FilterMeasurementId m_measurement;
    const std::map<double, double> m_table;
};

class TempOffsetCalculatorReference final : public TempOffsetCalculator
{
public:
    TempOffsetCalculatorReference(const FilterMeasurementId& measurement, double reference);
    int GetMeasurement(FilterMeasurementId* id) const override;
    double GetTableOffset(FilterOutsideAccess&) const override { return 0.0; }
    bool IsReference() const override { return true; }
    bool GetReference(FilterOutsideAccess& access, double& measured, double* reference) const override;
    double GetReferenceValue() const { return m_reference; }

private:
    const FilterMeasurementId m_measurement;
    const double m_reference;
};

// One script kind, recognised by its begin word. Stateless.
class TempOffsetScriptParser : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    virtual CString GetBeginWord() const = 0;
    virtual bool IsMainOffsetOnly() const = 0;
    // The calculator of the script, or null. With `access` the measurement is checked against
    // the document; with `error` the reason of a failure is written there.
    virtual TempOffsetCalculatorPtr Parse(const CString& script, FilterOutsideAccess* access,
                                          CString* error) const = 0;

protected:
    ~TempOffsetScriptParser() override = default;
};

using TempOffsetScriptParserPtr = CRefcountPtr<TempOffsetScriptParser>;

class TempOffsetScriptParserTable final : public TempOffsetScriptParser
{
public:
    CString GetBeginWord() const override { return CString("table"); }
    bool IsMainOffsetOnly() const override { return false; }
    TempOffsetCalculatorPtr Parse(const CString& script, FilterOutsideAccess* access,
                                  CString* error) const override;
};

class TempOffsetScriptParserReference final : public TempOffsetScriptParser
{
public:
    CString GetBeginWord() const override { return CString("reference"); }
    bool IsMainOffsetOnly() const override { return true; }
    TempOffsetCalculatorPtr Parse(const CString& script, FilterOutsideAccess* access,
                                  CString* error) const override;
};

// The script kinds in registry order (table, reference); built on the first call, thread-safe.
const std::vector<TempOffsetScriptParserPtr>& GetTempOffsetScriptParsers();
// The text before the first blank, line feed, carriage return or tab (the whole text when it has
// none); leading whitespace is not skipped.
CString GetScriptBeginWord(const CString& script);
// The parser whose begin word equals the script's begin word in lower case, or null.
TempOffsetScriptParser* FindTempOffsetScriptParser(const CString& script);
// The calculator of a script (no document check, no message); null when it does not parse.
TempOffsetCalculatorPtr ParseTempOffsetScript(const CString& script);
// The checks of the offset dialog: begin word, main-offset-only kinds, syntax, and with `access`
// the measurement and the reference limit. False with the reason in `error` (when given).
bool ValidateTempOffsetScript(bool mainOffset, const CString& script, FilterOutsideAccess* access,
                              CString* error);

// "<type> <number> <measure>" -> the measurement id (object number counted from 1); false for
// an unknown word, an object number of 0 or one too large.
bool ParseMeasurementText(const CString& text, FilterMeasurementId& id);
// The largest difference a reference may have from its measured value on the image: 100 K for a
// temperature image, 10000 signal units otherwise.
double GetReferenceDifferenceLimit(const CThermo* image);
// The message of a reference too far from its measured value.
CString FormatReferenceTooFarText(const CThermo* image, const FilterMeasurementId& id, double measured,
                                  double reference);
bool CheckReferenceCorrection(const FilterMeasurementId& id, FilterOutsideAccess* access, CString* error,
                              double reference);
bool CheckTableMeasurement(const FilterMeasurementId& id, FilterOutsideAccess* access, CString* error,
                           const std::map<double, double>& table);

} // namespace tessaro
