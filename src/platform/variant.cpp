// The automation conversions. Every numeric conversion goes through one reading of the value as a
// double (NumberOf); integer and currency targets then round halves to even and check their range.
// Bool, Date and Error share storage with I2, R8 and I4, so the raw accessors of those serve them.
#include "platform/variant.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/automation_error.h"
#include "platform/checked_math.h"

namespace bv {

// Built field by field rather than through the private constructor: GCC 12 with the sanitizers
// warns falsely about moving a temporary std::variant.
Variant Variant::Null()
{
    Variant result;
    result.m_type = VarType::Null;
    return result;
}

Variant Variant::RawBool(int16_t value)
{
    Variant result;
    result.m_type = VarType::Bool;
    result.m_value = value;
    return result;
}

Variant Variant::Currency(int64_t tenThousandths)
{
    Variant result;
    result.m_type = VarType::Currency;
    result.m_value = tenThousandths;
    return result;
}

Variant Variant::Date(double serial)
{
    Variant result;
    result.m_type = VarType::Date;
    result.m_value = serial;
    return result;
}

Variant Variant::Error(int32_t scode)
{
    Variant result;
    result.m_type = VarType::Error;
    result.m_value = scode;
    return result;
}

Variant Variant::ByRef(Variant* target)
{
    if (target == nullptr) RaisePlatformError(kErrInvalidCall);
    // A reference to a reference points at the final target, so Resolved() is one step.
    Variant result;
    result.m_value = &const_cast<Variant&>(target->Resolved());
    return result;
}

const Variant& Variant::Resolved() const
{
    if (const auto* target = std::get_if<Variant*>(&m_value)) return **target;
    return *this;
}

void Variant::Assign(const Variant& value)
{
    // The value is copied first: it may be this variant's own target.
    Variant copy = value.Resolved();
    if (const auto* target = std::get_if<Variant*>(&m_value))
        **target = std::move(copy);
    else
        *this = std::move(copy);
}

bool Variant::operator==(const Variant& other) const
{
    return Type() == other.Type() && Resolved().m_value == other.Resolved().m_value;
}

namespace {

constexpr int32_t kSerialOfCivilZero = -693899;  // the serial of 1 March of year 0

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The Boolean named by "True" or "False", in any case.
std::optional<int16_t> BoolWord(std::string_view text)
{
    if (EqualsNoCase(text, "true")) return kVariantTrue;
    if (EqualsNoCase(text, "false")) return kVariantFalse;
    return std::nullopt;
}

// Sign, digits with at most one point, an optional exponent: nothing else counts as a number
// (no "inf", "nan" or hexadecimal, which the parser alone would take).
bool IsPlainNumber(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') ++digits;
        else if (s[i] == '.' && !point) point = true;
        else break;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t expStart = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == expStart) return false;
    }
    return i == s.size();
}

double NumberOfString(std::string_view text)
{
    text = TrimBlanks(text);
    if (const auto word = BoolWord(text)) return *word;
    if (!IsPlainNumber(text)) RaisePlatformError(kErrTypeMismatch);
    if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
    double result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error == std::errc::result_out_of_range) RaisePlatformError(kErrOverflow);
    if (error != std::errc() || end != text.data() + text.size()) RaisePlatformError(kErrTypeMismatch);
    return result;
}

double NumberOf(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Empty: return 0;
    case VarType::I2:
    case VarType::Bool: return value.AsI2();
    case VarType::I4: return value.AsI4();
    case VarType::R4: return value.AsR4();
    case VarType::R8:
    case VarType::Date: return value.AsR8();
    case VarType::Currency: return double(value.AsCurrency()) / kCurrencyScale;
    case VarType::String: return NumberOfString(value.AsString());
    default: RaisePlatformError(kErrTypeMismatch);
    }
}

// Proleptic Gregorian day counts (the era algorithm, with years starting in March).
int32_t SerialOfCivil(int32_t y, int32_t m, int32_t d)
{
    y -= m <= 2;
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t yoe = y - era * 400;
    const int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe + kSerialOfCivilZero;
}

void CivilOfSerial(int32_t serial, int32_t& y, int32_t& m, int32_t& d)
{
    const int32_t z = serial - kSerialOfCivilZero;
    const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int32_t doe = z - era * 146097;
    const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int32_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// "YYYY-MM-DD", the form ToString gives a date, read back; false when the text is not one.
bool ParseIsoDate(std::string_view text, double& serial)
{
    text = TrimBlanks(text);
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const auto field = [&](size_t at, size_t length, int32_t& out) {
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, out);
        return error == std::errc() && end == text.data() + at + length && text[at] != '-';
    };
    int32_t y = 0, m = 0, d = 0;
    if (!field(0, 4, y) || !field(5, 2, m) || !field(8, 2, d)) return false;
    if (y < 100 || m < 1 || m > 12 || d < 1) return false;
    const int32_t days = SerialOfCivil(y, m, d);
    int32_t cy = 0, cm = 0, cd = 0;
    CivilOfSerial(days, cy, cm, cd);
    if (cm != m) return false;  // a day past the month's end would roll into the next month
    serial = days;
    return true;
}

std::string DateText(double serial)
{
    int32_t y = 0, m = 0, d = 0;
    CivilOfSerial(int32_t(std::trunc(serial)), y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(y), int(m), int(d));
    return text;
}

// Plain decimal in the shortest form that reads back to the same value; exponent form only for
// magnitudes where plain digits would run to dozens of zeros.
template <typename Real>
std::string RealText(Real value)
{
    char text[64];
    const Real magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= Real(1e-5) && magnitude < Real(1e15));
    const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    const auto result = std::to_chars(text, text + sizeof text, value, format);
    return std::string(text, result.ptr);
}

std::string CurrencyText(int64_t value)
{
    // Exact: split into whole units and ten-thousandths without going through a double.
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / kCurrencyScale);
    unsigned fraction = unsigned(magnitude % kCurrencyScale);
    if (fraction != 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, ".%04u", fraction);
        std::string_view f(digits);
        text += f.substr(0, f.find_last_not_of('0') + 1);
    }
    return text;
}

int32_t RoundedInRange(const Variant& value, double low, double high)
{
    const double rounded = RoundHalfEven(NumberOf(value));
    if (!(rounded >= low && rounded <= high)) RaisePlatformError(kErrOverflow);
    return int32_t(rounded);
}

}  // namespace

int16_t ToI2(const Variant& value) { return int16_t(RoundedInRange(value, INT16_MIN, INT16_MAX)); }
int32_t ToI4(const Variant& value) { return RoundedInRange(value, INT32_MIN, INT32_MAX); }

float ToR4(const Variant& value)
{
    const double number = NumberOf(value);
    if (std::isfinite(number) && std::fabs(number) > FLT_MAX) RaisePlatformError(kErrOverflow);
    return float(number);
}

double ToR8(const Variant& value) { return NumberOf(value); }

int64_t ToCurrency(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Currency: return value.AsCurrency();
    case VarType::I2:
    case VarType::Bool: return int64_t(value.AsI2()) * kCurrencyScale;
    case VarType::I4: return int64_t(value.AsI4()) * kCurrencyScale;
    default: break;
    }
    const double scaled = RoundHalfEven(NumberOf(value) * kCurrencyScale);
    if (!(scaled >= -0x1p63 && scaled < 0x1p63)) RaisePlatformError(kErrOverflow);
    return int64_t(scaled);
}

double ToDate(const Variant& value)
{
    double serial = 0;
    if (value.Type() != VarType::String || !ParseIsoDate(value.AsString(), serial)) serial = NumberOf(value);
    // A negative serial carries its time of day away from zero, so the first day, like the last,
    // admits a fraction.
    if (!(serial > kFirstAutomationDate - 1 && serial < kLastAutomationDate + 1)) RaisePlatformError(kErrOverflow);
    return serial;
}

int16_t ToBool(const Variant& value)
{
    if (value.Type() == VarType::Bool) return value.AsI2();
    return ToVariantBool(NumberOf(value) != 0);
}

bool IsTrue(const Variant& value) { return ToBool(value) != 0; }

std::string ToString(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Empty: return {};
    case VarType::I2: return std::to_string(value.AsI2());
    case VarType::I4: return std::to_string(value.AsI4());
    case VarType::R4: return RealText(value.AsR4());
    case VarType::R8: return RealText(value.AsR8());
    case VarType::Currency: return CurrencyText(value.AsCurrency());
    // Dates print as ISO "YYYY-MM-DD" whatever the locale, so saved text reads back anywhere;
    // the time of day is dropped, since the control only builds whole days.
    case VarType::Date: return DateText(ToDate(value));
    case VarType::String: return value.AsString();
    case VarType::Bool: return value.AsI2() != 0 ? "True" : "False";
    default: RaisePlatformError(kErrTypeMismatch);
    }
}

std::shared_ptr<Dispatchable> ToDispatch(const Variant& value)
{
    switch (value.Type()) {
    case VarType::Dispatch: return value.AsDispatch();
    case VarType::Empty:
    case VarType::Null: return nullptr;
    default: RaisePlatformError(kErrTypeMismatch);
    }
}

Variant ChangeType(const Variant& value, VarType type)
{
    if (value.Type() == type) return value.Resolved();
    switch (type) {
    case VarType::Empty: return Variant();
    case VarType::Null:
        if (value.IsEmpty()) return Variant::Null();
        break;
    case VarType::I2: return Variant(ToI2(value));
    case VarType::I4: return Variant(ToI4(value));
    case VarType::R4: return Variant(ToR4(value));
    case VarType::R8: return Variant(ToR8(value));
    case VarType::Currency: return Variant::Currency(ToCurrency(value));
    case VarType::Date: return Variant::Date(ToDate(value));
    case VarType::String: return Variant(ToString(value));
    case VarType::Dispatch: return Variant(ToDispatch(value));
    case VarType::Bool: return Variant::RawBool(ToBool(value));
    case VarType::Error: break;
    }
    RaisePlatformError(kErrTypeMismatch);
}

}  // namespace bv
