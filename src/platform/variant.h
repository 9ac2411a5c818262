// Automation values: the variant that crosses every automation boundary of the control
// (properties, events, the property bag), with the platform's conversions and their errors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/export.h"

namespace bv {

class Dispatchable;

enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    I2 = 2,
    I4 = 3,
    R4 = 4,
    R8 = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Dispatch = 9,
    Error = 10,
    Bool = 11,
};

// Automation Boolean values: true is -1, false is 0; any non-zero value counts as true.
inline constexpr int16_t kVariantTrue = -1;
inline constexpr int16_t kVariantFalse = 0;
inline constexpr int16_t ToVariantBool(bool value) { return value ? kVariantTrue : kVariantFalse; }

// Currency is a 64-bit integer in ten-thousandths.
inline constexpr int64_t kCurrencyScale = 10000;

class BV_EXPORT Variant {
public:
    Variant() = default;  // Empty
    Variant(int16_t value) : m_type(VarType::I2), m_value(value) {}
    Variant(int32_t value) : m_type(VarType::I4), m_value(value) {}
    Variant(float value) : m_type(VarType::R4), m_value(value) {}
    Variant(double value) : m_type(VarType::R8), m_value(value) {}
    Variant(std::string value) : m_type(VarType::String), m_value(std::move(value)) {}
    Variant(const char* value) : Variant(std::string(value)) {}
    Variant(std::shared_ptr<Dispatchable> value) : m_type(VarType::Dispatch), m_value(std::move(value)) {}
    Variant(bool) = delete;  // say Variant::Bool so that a C++ bool never becomes 1

    static Variant Null();
    static Variant Bool(bool value) { return RawBool(ToVariantBool(value)); }
    static Variant RawBool(int16_t value);  // keeps a true that is not -1
    static Variant Currency(int64_t tenThousandths);
    static Variant Date(double serial);
    static Variant Error(int32_t scode);
    // A by-reference argument: reads and writes go to the target, which must outlive the variant.
    static Variant ByRef(Variant* target);

    VarType Type() const { return Resolved().m_type; }
    bool IsByRef() const { return std::holds_alternative<Variant*>(m_value); }
    bool IsEmpty() const { return Type() == VarType::Empty; }
    // The value itself, or the target of a by-reference variant.
    const Variant& Resolved() const;
    // Assigns through a by-reference variant, or replaces this value.
    void Assign(const Variant& value);

    // Raw access for a known type; the conversions below are the checked way.
    int16_t AsI2() const { return std::get<int16_t>(Resolved().m_value); }
    int32_t AsI4() const { return std::get<int32_t>(Resolved().m_value); }
    float AsR4() const { return std::get<float>(Resolved().m_value); }
    double AsR8() const { return std::get<double>(Resolved().m_value); }
    int64_t AsCurrency() const { return std::get<int64_t>(Resolved().m_value); }
    const std::string& AsString() const { return std::get<std::string>(Resolved().m_value); }
    const std::shared_ptr<Dispatchable>& AsDispatch() const
    {
        return std::get<std::shared_ptr<Dispatchable>>(Resolved().m_value);
    }

    bool operator==(const Variant& other) const;

private:
    using Storage = std::variant<std::monostate, int16_t, int32_t, float, double, int64_t, std::string,
                                 std::shared_ptr<Dispatchable>, Variant*>;
    Variant(VarType type, Storage value) : m_type(type), m_value(std::move(value)) {}

    VarType m_type = VarType::Empty;
    Storage m_value;
};

// The automation conversions. Each raises type mismatch (13) for a value of no numeric meaning
// and overflow (6) for a number outside the target type; integers round halves to even.
BV_EXPORT int16_t ToI2(const Variant& value);
BV_EXPORT int32_t ToI4(const Variant& value);
float ToR4(const Variant& value);
BV_EXPORT double ToR8(const Variant& value);
BV_EXPORT int64_t ToCurrency(const Variant& value);
// The first and last days an automation date holds: 1 January 100 and 31 December 9999.
inline constexpr double kFirstAutomationDate = -657434.0;
inline constexpr double kLastAutomationDate = 2958465.0;

BV_EXPORT double ToDate(const Variant& value);  // a whole or fractional serial; range checked to years 100..9999
BV_EXPORT int16_t ToBool(const Variant& value);   // -1 or 0, except that a Bool keeps its raw value
BV_EXPORT bool IsTrue(const Variant& value);      // not 0 after conversion to Boolean
BV_EXPORT std::string ToString(const Variant& value);
BV_EXPORT std::shared_ptr<Dispatchable> ToDispatch(const Variant& value);  // Null and Empty give nullptr

// Converts to the given type (used by the dispatch layer for declared parameter types).
BV_EXPORT Variant ChangeType(const Variant& value, VarType type);

}  // namespace bv
