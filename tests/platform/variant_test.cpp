// The automation conversions as a table: a value, the target type, and the variant or error number
// that ChangeType must give. By-reference variants and equality are checked apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/automation_error.h"
#include "platform/std_font.h"
#include "platform/variant.h"

namespace bv {
namespace {

// Runs tables of conversions through ChangeType and then checks by hand what a table cannot show:
// references, equality and reading printed text back. A row goes through CheckConversions, which
// expects a result when error is 0 and a thrown AutomationError otherwise. Results are compared by
// type and value without any conversion, so a right number in the wrong type fails. StdFont
// appears just as a convenient object to put in a variant.
struct Conversion {
    Variant input;
    VarType target;
    Variant expected;  // ignored when error is set
    int32_t error = 0;
};

// Fills the expected column of rows that end in an error, where it is not read.
const Variant kAny;

std::string Describe(const Conversion& row)
{
    std::string text = "input type " + std::to_string(int(row.input.Type())) + " to type " +
                       std::to_string(int(row.target));
    // Only strings show their value. Printing the other types would go through the conversion to
    // text, which is itself under test and throws for Null, errors and objects.
    if (row.input.Type() == VarType::String) text += " \"" + row.input.AsString() + "\"";
    return text;
}

void CheckConversions(const std::vector<Conversion>& rows)
{
    for (const Conversion& row : rows) {
        SCOPED_TRACE(Describe(row));
        // An error number of 0 means that the conversion must succeed, so a row cannot expect an
        // error numbered 0.
        if (row.error != 0) {
            try {
                ChangeType(row.input, row.target);
                // Reached when ChangeType returned normally. The failure is recorded without
                // leaving the loop, so the remaining rows still run.
                ADD_FAILURE() << "no error raised";
            } catch (const AutomationError& e) {
                EXPECT_EQ(e.Number(), row.error);
                EXPECT_EQ(e.Source(), kPlatformSource);
            }
        } else {
            const Variant result = ChangeType(row.input, row.target);
            EXPECT_EQ(result.Type(), row.expected.Type());
            // The streamed text is evaluated only if the check fails. This matters for rows with a
            // Null or object result, for which ToString would throw.
            EXPECT_TRUE(result == row.expected) << "got \"" << ToString(result) << "\"";
        }
    }
}

// Rounding comes before the range check, and halves go to the even neighbour: 32767.4 becomes
// 32767 and fits, -32768.5 becomes -32768 and fits, but 2147483647.5 becomes 2147483648 and
// overflows. Currency is stored times 10000, so 25000 is 2.5 and gives 2, while 35000 is 3.5 and
// gives 4.
TEST(VariantConversion, IntegersRoundHalvesToEvenAndCheckRange)
{
    // Comparisons with NaN are false, so a range check that merely looks for values too small or
    // too large would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CheckConversions({
        {2.5, VarType::I2, int16_t(2)},
        {3.5, VarType::I2, int16_t(4)},
        {-2.5, VarType::I2, int16_t(-2)},
        {2.5, VarType::I4, int32_t(2)},
        {3.5, VarType::I4, int32_t(4)},
        {-2.5, VarType::I4, int32_t(-2)},
        {2.6f, VarType::I4, int32_t(3)},
        {32767.4, VarType::I2, int16_t(32767)},
        {-32768.5, VarType::I2, int16_t(-32768)},
        {32768.0, VarType::I2, kAny, kErrOverflow},
        {int32_t(32768), VarType::I2, kAny, kErrOverflow},
        {-32769.0, VarType::I2, kAny, kErrOverflow},
        {-2147483648.0, VarType::I4, int32_t(INT32_MIN)},
        {2147483647.5, VarType::I4, kAny, kErrOverflow},
        {nan, VarType::I4, kAny, kErrOverflow},
        {Variant::Currency(25000), VarType::I4, int32_t(2)},
        {Variant::Currency(35000), VarType::I2, int16_t(4)},
        {Variant::Bool(true), VarType::I4, int32_t(-1)},
        {Variant::Date(45351), VarType::I4, int32_t(45351)},
        {Variant(), VarType::I2, int16_t(0)},
        {Variant::Null(), VarType::I2, kAny, kErrTypeMismatch},
        {Variant::Error(5), VarType::I4, kAny, kErrTypeMismatch},
        {std::shared_ptr<Dispatchable>(StdFont::Create()), VarType::I4, kAny, kErrTypeMismatch},
    });
}

// Blanks around the number are allowed, anything else left over is a mismatch. The words inf and
// nan and the hexadecimal form are refused although the C library's number parser takes them. Text
// that is a proper number but too large, like 1e400 for a real or 70000 for 16 bits, is an
// overflow instead.
TEST(VariantConversion, StringsMustBeWhollyNumeric)
{
    CheckConversions({
        {" 12 ", VarType::I2, int16_t(12)},
        {"\t-3.5", VarType::I4, int32_t(-4)},
        {"1e3", VarType::I4, int32_t(1000)},
        {"+.5", VarType::R8, 0.5},
        {"2.", VarType::R8, 2.0},
        {"True", VarType::I2, int16_t(-1)},
        {"fALSE", VarType::R8, 0.0},
        {"abc", VarType::I4, kAny, kErrTypeMismatch},
        {"", VarType::I4, kAny, kErrTypeMismatch},
        {"   ", VarType::R8, kAny, kErrTypeMismatch},
        {"12abc", VarType::I4, kAny, kErrTypeMismatch},
        {"1 2", VarType::I4, kAny, kErrTypeMismatch},
        {"1e", VarType::R8, kAny, kErrTypeMismatch},
        {".", VarType::R8, kAny, kErrTypeMismatch},
        {"--1", VarType::R8, kAny, kErrTypeMismatch},
        {"inf", VarType::R8, kAny, kErrTypeMismatch},
        {"nan", VarType::R8, kAny, kErrTypeMismatch},
        {"0x10", VarType::I4, kAny, kErrTypeMismatch},
        {"1e400", VarType::R8, kAny, kErrOverflow},
        {"70000", VarType::I2, kAny, kErrOverflow},
    });
}

// Currency is a 64-bit count of ten-thousandths. 0.00005 is half a unit and rounds to the even 0.
// 9e14 becomes 9e18, just under the 64-bit limit of about 9.22e18, while 1e15 would need 1e19 and
// overflows. True converts as -1, hence -10000.
TEST(VariantConversion, RealsAndCurrency)
{
    CheckConversions({
        {int32_t(7), VarType::R8, 7.0},
        {0.1, VarType::R4, 0.1f},
        {1e39, VarType::R4, kAny, kErrOverflow},
        {Variant::Currency(15000), VarType::R8, 1.5},
        {1.5, VarType::Currency, Variant::Currency(15000)},
        {0.00005, VarType::Currency, Variant::Currency(0)},
        {int32_t(INT32_MIN), VarType::Currency, Variant::Currency(int64_t(INT32_MIN) * 10000)},
        {"-2.25", VarType::Currency, Variant::Currency(-22500)},
        {Variant::Bool(true), VarType::Currency, Variant::Currency(-10000)},
        {9e14, VarType::Currency, Variant::Currency(9'000'000'000'000'000'000)},
        {1e15, VarType::Currency, kAny, kErrOverflow},
        {std::numeric_limits<double>::quiet_NaN(), VarType::Currency, kAny, kErrOverflow},
    });
}

// A date counts days from 1899-12-30, and its fraction is the time of day even when the number is
// negative. So -657434.5 belongs to the first valid day although it is below -657434, and the
// limit has to be applied to the whole day. A date variant can be built out of range, as 3e6
// shows; the error comes when it is converted.
TEST(VariantConversion, DatesStayInYears100To9999)
{
    CheckConversions({
        {-657434.0, VarType::Date, Variant::Date(-657434)},
        {-657434.5, VarType::Date, Variant::Date(-657434.5)},  // noon of the first day
        {2958465.0, VarType::Date, Variant::Date(2958465)},
        {2958465.75, VarType::Date, Variant::Date(2958465.75)},
        {2958466.0, VarType::Date, kAny, kErrOverflow},
        {-657435.0, VarType::Date, kAny, kErrOverflow},
        {1e300, VarType::Date, kAny, kErrOverflow},
        {Variant::Date(3e6), VarType::String, kAny, kErrOverflow},
        {"2024-02-29", VarType::Date, Variant::Date(45351)},
        {"0100-01-01", VarType::Date, Variant::Date(-657434)},
        {"9999-12-31", VarType::Date, Variant::Date(2958465)},
        {"2023-02-29", VarType::Date, kAny, kErrTypeMismatch},
        {"2024-13-01", VarType::Date, kAny, kErrTypeMismatch},
        {"45351", VarType::Date, Variant::Date(45351)},
        {Variant::Null(), VarType::Date, kAny, kErrTypeMismatch},
    });
}

// A float prints in its own precision, 0.1 and not the longer digits of its double value. Currency
// -1 has a whole part of 0 and must still show its sign, and the lowest currency value has no
// positive counterpart in 64 bits. Dates drop the time by cutting toward zero: -1.5 is day -1,
// 1899-12-29, where rounding down would give the 28th.
TEST(VariantConversion, ToText)
{
    CheckConversions({
        {0.5, VarType::String, "0.5"},
        {3.0, VarType::String, "3"},
        {0.1, VarType::String, "0.1"},
        {-1234.5678, VarType::String, "-1234.5678"},
        {100000.0, VarType::String, "100000"},
        {1e20, VarType::String, "1e+20"},
        {0.1f, VarType::String, "0.1"},
        {int16_t(-5), VarType::String, "-5"},
        {int32_t(INT32_MIN), VarType::String, "-2147483648"},
        {Variant::Bool(true), VarType::String, "True"},
        {Variant::RawBool(1), VarType::String, "True"},
        {Variant::Bool(false), VarType::String, "False"},
        {Variant::Currency(15000), VarType::String, "1.5"},
        {Variant::Currency(-1), VarType::String, "-0.0001"},
        {Variant::Currency(INT64_MIN), VarType::String, "-922337203685477.5808"},
        {Variant::Date(0), VarType::String, "1899-12-30"},
        {Variant::Date(45351), VarType::String, "2024-02-29"},
        {Variant::Date(-1.5), VarType::String, "1899-12-29"},
        {Variant(), VarType::String, ""},
        {Variant::Null(), VarType::String, kAny, kErrTypeMismatch},
        {Variant::Error(7), VarType::String, kAny, kErrTypeMismatch},
    });
}

TEST(VariantConversion, BooleansDispatchAndEmpty)
{
    // Objects compare by identity, so the row converting this font to an object passes only if the
    // very same one comes back.
    const std::shared_ptr<Dispatchable> font = StdFont::Create();
    // An empty pointer, the expected result when Empty or Null is converted to an object.
    const std::shared_ptr<Dispatchable> none;
    CheckConversions({
        {0.0, VarType::Bool, Variant::Bool(false)},
        {0.2, VarType::Bool, Variant::Bool(true)},
        {int32_t(2), VarType::Bool, Variant::Bool(true)},
        {"TRUE", VarType::Bool, Variant::Bool(true)},
        {" false ", VarType::Bool, Variant::Bool(false)},
        {"2", VarType::Bool, Variant::Bool(true)},
        {"yes", VarType::Bool, kAny, kErrTypeMismatch},
        {Variant(), VarType::Bool, Variant::Bool(false)},
        {Variant::Null(), VarType::Bool, kAny, kErrTypeMismatch},
        {Variant::RawBool(1), VarType::Bool, Variant::RawBool(1)},
        {font, VarType::Dispatch, font},
        {Variant(), VarType::Dispatch, none},
        {Variant::Null(), VarType::Dispatch, none},
        {int32_t(1), VarType::Dispatch, kAny, kErrTypeMismatch},
        {font, VarType::String, kAny, kErrTypeMismatch},
        {Variant(), VarType::Null, Variant::Null()},
        {int32_t(1), VarType::Null, kAny, kErrTypeMismatch},
        {"x", VarType::Empty, Variant()},
        {int32_t(5), VarType::Error, kAny, kErrTypeMismatch},
        {int32_t(5), static_cast<VarType>(99), kAny, kErrTypeMismatch},
    });
}

// ToBool returns the stored 16-bit value. A variant that is already boolean keeps its raw 1,
// whereas the integer 1 is converted and becomes -1. Code that only needs the truth should use
// IsTrue and not compare with -1.
TEST(VariantConversion, RawBooleanKeepsItsValueButCountsAsTrue)
{
    EXPECT_EQ(ToBool(Variant::Bool(true)), -1);
    EXPECT_EQ(ToBool(Variant::RawBool(1)), 1);
    EXPECT_TRUE(IsTrue(Variant::RawBool(1)));
    EXPECT_FALSE(IsTrue(Variant::RawBool(0)));
    EXPECT_EQ(ToBool(int32_t(1)), -1);
    EXPECT_FALSE(IsTrue(Variant()));
}

TEST(VariantConversion, TextReadsBackToTheSameValue)
{
    // The values are compared exactly, so the text must carry enough digits to identify each
    // double, down to 5e-324, the smallest one above zero.
    for (double x : {0.1, 1.0 / 3, -2.5e-7, 123456789.123, 6.02214076e23, 1e15 - 0.5, 5e-324}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(ToR8(Variant(ToString(x))), x);
    }
    // Days across the whole range, every month and leap rule among them, print and read back.
    for (int32_t day = -657434; day <= 2958465; day += 37) {
        // The range spans 3615899 days, which is 97727 steps of 37, so the loop lands on the last
        // valid day as well as the first.
        const Variant date = Variant::Date(day);
        // FAIL leaves the test at the first bad day; otherwise one mistake could report tens of
        // thousands of lines.
        if (ToDate(Variant(ToString(date))) != day) FAIL() << "day " << day << ": " << ToString(date);
    }
}

TEST(VariantByRef, ReadsAndWritesGoToTheTarget)
{
    Variant target = Variant::Bool(false);
    Variant ref = Variant::ByRef(&target);
    EXPECT_TRUE(ref.IsByRef());
    // A reference reports the type of its target, with IsByRef as the separate sign that it is
    // one.
    EXPECT_EQ(ref.Type(), VarType::Bool);

    ref.Assign(Variant::Bool(true));
    EXPECT_TRUE(target == Variant::Bool(true));
    EXPECT_EQ(ToBool(ref), -1);

    // Replaces the target's type along with its value. The reference has to follow both, so it
    // cannot have remembered the boolean type from when it was made.
    target = Variant("changed");
    EXPECT_EQ(ref.AsString(), "changed");
    EXPECT_TRUE(ref == Variant("changed"));
    EXPECT_TRUE(ChangeType(ref, VarType::String) == Variant("changed"));
    // The result is a plain value even when the type already matches, so later changes to the
    // target do not reach it.
    EXPECT_FALSE(ChangeType(ref, VarType::String).IsByRef());
}

TEST(VariantByRef, ReferenceToReferenceAndPlainAssign)
{
    Variant target = int32_t(1);
    Variant ref = Variant::ByRef(&target);
    Variant refToRef = Variant::ByRef(&ref);
    // The write follows the chain to its end. Had it stopped at the first step, ref would have
    // been overwritten with 2 and no longer be a reference, which the two checks below rule out.
    refToRef.Assign(int32_t(2));
    EXPECT_TRUE(target == Variant(int32_t(2)));
    EXPECT_TRUE(ref.IsByRef());

    // A plain variant takes the value, not the reference.
    Variant plain;
    plain.Assign(ref);
    EXPECT_FALSE(plain.IsByRef());
    target = int32_t(3);
    EXPECT_TRUE(plain == Variant(int32_t(2)));

    ref.Assign(ref);  // its own value, written to its own target
    EXPECT_TRUE(target == Variant(int32_t(3)));

    try {
        // Refused when the reference is made, so the error appears here and not at some later read
        // or write.
        Variant::ByRef(nullptr);
        ADD_FAILURE() << "a reference to nothing was made";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), kErrInvalidCall);
    }
}

// Equality never converts. Several pairs hold the same number under different types, such as Date
// 5 and the real 5.0, or true and the 16-bit -1, and must still differ. Two Empty values are
// equal, but Empty and Null are not.
TEST(VariantEquality, TypeAndValueBothCount)
{
    EXPECT_FALSE(Variant(int16_t(1)) == Variant(int32_t(1)));
    EXPECT_FALSE(Variant::Bool(true) == Variant(int16_t(-1)));
    EXPECT_FALSE(Variant::Bool(true) == Variant::RawBool(1));
    EXPECT_FALSE(Variant::Date(5) == Variant(5.0));
    EXPECT_FALSE(Variant() == Variant::Null());
    EXPECT_TRUE(Variant() == Variant());
    EXPECT_TRUE(Variant::Currency(3) == Variant::Currency(3));
    EXPECT_FALSE(Variant::Currency(3) == Variant::Currency(4));
    EXPECT_TRUE(Variant("a") == Variant("a"));
    // Two fonts with the same default state but separate identities, so the last check fails if
    // objects are ever compared by content.
    const std::shared_ptr<Dispatchable> a = StdFont::Create(), b = StdFont::Create();
    EXPECT_TRUE(Variant(a) == Variant(a));
    EXPECT_FALSE(Variant(a) == Variant(b));
}

}  // namespace
}  // namespace bv
