// Product names, companion programs, text and value helpers, scope guards.
#include "app/CompanionPrograms.h"
#include "app/ProductInfo.h"
#include "app/ScopedRestore.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/PEMessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <limits>
#include <stdexcept>
#include <string>

using namespace tessaro;

// Checks small free functions and guard objects by calling them with fixed inputs and comparing
// exact results, edge values included. Most tests stand alone, but two depend on state that
// outlasts a single call: the kept answer about the explorer and the silent mode. Those two work
// in steps, changing the state, asking again and leaving neither a dummy file nor silent mode
// behind. The guard tests change a variable inside a block and look at it after the block has
// ended.
TEST(ProductNames, WithoutCompanyCutsTheKeyNameInAnyCaseAndTheBlanksAfterIt)
{
    struct Case
    {
        const char* display;
        const char* key;
        const char* expected;
    };
    // For "TESSARO   Calvetro" the seven letters match whatever their case, then the three blanks
    // go too. The key is cut only at the front, a display name shorter than the key stays whole,
    // and one equal to it becomes empty.
    const Case cases[] = {
        {"Tessaro Calvetro", "Tessaro", "Calvetro"},
        {"TESSARO   Calvetro", "tessaro", "Calvetro"},
        {"Calvetro by Tessaro", "Tessaro", "Calvetro by Tessaro"},
        {"Tess", "Tessaro", "Tess"},
        {"Tessaro", "Tessaro", ""},
        {"Calvetro", "", "Calvetro"},
    };
    for (const Case& c : cases) {
        ProductInfo product;
        product.displayName = c.display;
        product.keyName = c.key;
        EXPECT_EQ(GetProductNameWithoutCompany(product), c.expected) << c.display;
    }
    EXPECT_EQ(GetProductNameWithoutCompany(GetProductInfo()), "Calvetro");
}

TEST(ProductNames, WithBitnessNamesTheBitnessOfThisBuild)
{
    ProductInfo product;
    product.displayName = "Tessaro Calvetro";
    EXPECT_EQ(GetProductNameWithBitness(product),
              sizeof(void*) == 8 ? "Tessaro Calvetro (64 bit)" : "Tessaro Calvetro (32 bit)");
}

TEST(ProductNames, VersionIsPrintedFromThePackedConstant)
{
    EXPECT_EQ(FormatProgramVersion(), "7.6.25");
    // All ones reveal the field widths: two fields of eight bits and one of sixteen, printed
    // unsigned and without padding.
    EXPECT_EQ(FormatProgramVersion(0xFFFFFFFFu), "255.255.65535");
}

TEST(CompanionPrograms, AnswersAreKeptForTheProcess)
{
    // The first answer stays valid even when the explorer appears beside the program later.
    const bool first = IsExplorerPresent();
    const QString path = QCoreApplication::applicationDirPath() + "/Wendrel";
    // A file that was there before the test must be neither overwritten nor deleted, so both steps
    // depend on this flag.
    const bool created = !QFile::exists(path);
    if (created) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        file.close();
        // This query sees the new file at once, so the unchanged answer below comes from the kept
        // value and not from a lookup that missed the file.
        EXPECT_TRUE(IsCompanionExecutablePresent(QCoreApplication::applicationDirPath(), "Wendrel"));
    }
    EXPECT_EQ(IsExplorerPresent(), first);
    if (created)
        QFile::remove(path);
    EXPECT_FALSE(IsCalibrationProgramRegistered());
    EXPECT_FALSE(IsDAQTestToolRegistered());
    EXPECT_FALSE(IsCompanionExecutablePresent(QString(), "Wendrel"));
}

TEST(SharedHelpers, IsNearlyZeroIncludesTheLimit)
{
    EXPECT_TRUE(IsNearlyZero(1e-5));
    EXPECT_TRUE(IsNearlyZero(-1e-5));
    EXPECT_TRUE(IsNearlyZero(0.0));
    EXPECT_TRUE(IsNearlyZero(-0.0));
    EXPECT_FALSE(IsNearlyZero(1.0000001e-5));
    EXPECT_FALSE(IsNearlyZero(-1.0000001e-5));
    // NaN fails every ordered comparison, so the check must ask for "within the limit"; asking for
    // "not beyond it" would let NaN pass.
    EXPECT_FALSE(IsNearlyZero(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(IsNearlyZero(std::numeric_limits<double>::denorm_min()));
}

TEST(SharedHelpers, CountBits)
{
    EXPECT_EQ(CountBits(0), 0);
    EXPECT_EQ(CountBits(0xFFFFFFFFu), 32);
    EXPECT_EQ(CountBits(0x80000001u), 2);
    EXPECT_EQ(CountBits(64u | 2u), 2);
}

TEST(SharedHelpers, FormatStringHasNoLengthLimit)
{
    const std::string longText(10000, 'a');
    const CString text = FormatString("%s-%d", longText.c_str(), 42);
    // 10000 letters, the dash and two digits make 10003.
    EXPECT_EQ(text.GetLength(), 10003);
    EXPECT_EQ(text.Right(3), "-42");
}

TEST(SharedHelpers, AnsiIsWindows1252)
{
    EXPECT_EQ(AnsiToUtf8("plain"), "plain");
    // The literals are split because a hex escape takes in every hex digit that follows, and "C"
    // is one.
    EXPECT_EQ(AnsiToUtf8("\xB0"
                         "C"),
              "\xC2\xB0"
              "C");                                // degree sign
    EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(AnsiToUtf8("M\xFC"
                         "ller"),
              "M\xC3\xBC"
              "ller");
    EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC 5 \xC2\xB0"
                         "C"),
              "\x80 5 \xB0"
              "C");
    // Three bytes form one character here, so one question mark replaces them all.
    EXPECT_EQ(Utf8ToAnsi("\xE6\x97\xA5"), "?"); // not in the code page
    EXPECT_EQ(Utf8ToAnsi("a\xFF"
                         "b"),
              "a?b"); // invalid UTF-8
    // Every byte survives the round trip, the five undefined ones included.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(CString(all))).str(), all);
}

TEST(ScopeGuards, RestoreAtScopeExitAndOnException)
{
    std::int32_t busy = 0;
    {
        ScopedValueRestore guard(busy, 1);
        EXPECT_EQ(busy, 1);
    }
    EXPECT_EQ(busy, 0);

    double emissivity = 0.95;
    try {
        ScopedDoubleRestore guard(emissivity, 1.0);
        EXPECT_EQ(emissivity, 1.0);
        // Unwinding destroys the guard before the handler runs.
        throw std::runtime_error("computation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(emissivity, 0.95);
}

TEST(ScopeGuards, RestoredEarlyDoesNotWriteAgainAtScopeExit)
{
    std::int32_t value = 5;
    {
        ScopedValueRestore guard(value, 9);
        guard.Restore();
        EXPECT_EQ(value, 5);
        EXPECT_FALSE(guard.IsArmed());
        value = 7; // set after the early restore: must survive the scope's end
    }
    EXPECT_EQ(value, 7);

    {
        ScopedValueRestore disarmed;
        disarmed.Restore();
    }
    std::int32_t first = 1;
    std::int32_t second = 2;
    {
        ScopedValueRestore guard(first, 10);
        // A guard holds one variable at a time: 1 goes back into the first, then 2 is remembered
        // for the second.
        guard.Save(second); // re-arming restores the first variable at once
        EXPECT_EQ(first, 1);
        second = 20;
    }
    EXPECT_EQ(second, 2);
}

TEST(SharedHelpers, PESilentOffEndsSilentModeAlsoWhenLeftByAnException)
{
    tessaro::PESilent(1, 1);
    {
        tessaro::PESilentOff off;
        EXPECT_EQ(tessaro::PESilent(0, 1), 1);
    }
    EXPECT_EQ(tessaro::PESilent(0, 1), 0);

    // Silent mode ended with the block above; without turning it on again the last check would
    // prove nothing.
    tessaro::PESilent(1, 1);
    try {
        tessaro::PESilentOff off;
        throw std::runtime_error("unattended work failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(tessaro::PESilent(0, 1), 0);
}
