/*
 * Translates between script values and automation Variants in both directions. Objects made by the
 * prelude carry a "__bv" tag, by which ToVariant tells dates, typed values, boxes and proxies
 * apart; ToScript builds such objects through the prelude's factories, which therefore have to be
 * set first. Server objects and fonts cross as ids into the object table shared with the session.
 * CallArguments applies this to a whole call: construct it, invoke with its values, then write the
 * boxes back.
 */
#include "script_values.h"

#include <QDateTime>
#include <QJSValueIterator>

#include <cmath>
#include <limits>

#include "platform/automation_error.h"
#include "script_objects.h"
#include "server_library.h"

namespace bv::bvhost {

namespace {

// 24 * 60 * 60 * 1000, as a double so that the division gives a fraction of a day.
constexpr double kMillisecondsPerDay = 86400000.0;

// Marked noreturn so that ToVariant may end in this call without a return value.
[[noreturn]] void RaiseMismatch(const std::string& what)
{
    throw AutomationError(kErrTypeMismatch, kHostSource, "Type mismatch: " + what);
}

// A JS Date as the automation date of the same local day and time.
double SerialOfDateTime(const QDateTime& when)
{
    // Days are counted by calendar and the time is added separately, so a local day of 23 or 25
    // hours does not shift the date. 1 January 1900 at 06:00 gives 2 + 0.25 = 2.25.
    const qint64 days = QDate(1899, 12, 30).daysTo(when.date());
    // 29 December 1899 at 06:00 has days = -1 and time = 0.25, which gives -1.25 and not -0.75.
    const double time = when.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
    // Before the epoch the time of day still counts forwards from the day's start.
    return days >= 0 ? days + time : days - time;
}

}  // namespace

// JS has one number type, so whole numbers that fit 32 bits become I4 and the rest stay doubles: 5
// is an I4, while 2.5 and 3000000000 are R8. The range is tested before the cast, which would be
// undefined outside it.
Variant NumberVariant(double number)
{
    if (std::isfinite(number) && std::trunc(number) == number && number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
        return Variant(static_cast<int32_t>(number));
    }
    return Variant(number);
}

// Empty both for values that are no objects and for objects without the prelude's tag.
QString ScriptValues::KindOf(const QJSValue& value) const
{
    if (!value.isObject()) {
        return {};
    }
    const QJSValue kind = value.property(QStringLiteral("__bv"));
    return kind.isString() ? kind.toString() : QString();
}

// Zero means "not a proxy", and callers test for it, so the table must not give 0 to an object.
int ScriptValues::ProxyId(const QJSValue& value) const
{
    return KindOf(value) == QLatin1String("obj") ? value.property(QStringLiteral("__bvId")).toInt() : 0;
}

bool ScriptValues::IsPlainObject(const QJSValue& value) const
{
    // Arrays, functions and dates count as objects in the engine as well, so they are ruled out
    // one by one.
    return value.isObject() && !value.isArray() && !value.isCallable() && !value.isDate() && KindOf(value).isEmpty();
}

// A script exception comes back from call() as an Error value, not as a C++ exception. Turning it
// into an AutomationError keeps it from being taken for a result.
QJSValue ScriptValues::Factory(const char* name, const QJSValueList& args)
{
    const QJSValue result = m_factories.property(QLatin1String(name)).call(args);
    if (result.isError()) {
        throw AutomationError(E_UNEXPECTED, kHostSource, "The prelude failed: " + result.toString().toStdString());
    }
    return result;
}

QJSValue ScriptValues::ProxyOf(int id) { return Factory("proxyFor", {QJSValue(id)}); }

// Only the id and the name are handed over, so the member is resolved again when the script calls
// the function.
QJSValue ScriptValues::MemberFunction(int id, const QString& name)
{
    return Factory("memberFunction", {QJSValue(id), QJSValue(name)});
}

QJSValue ScriptValues::MakeBox(const QJSValue& value) { return Factory("makeBox", {value}); }

QJSValue ScriptValues::MakeDialog(const QJSValue& driver) { return Factory("makeDialog", {driver}); }

QJSValue ScriptValues::MakePages(const QJSValue& driver) { return Factory("makePages", {driver}); }

QJSValue ScriptValues::MakeError(int32_t number, const std::string& source, const std::string& description)
{
    // An Error is what this factory makes, so its result is not checked like the others'.
    return m_factories.property(QStringLiteral("makeError"))
        .call({QJSValue(number), QJSValue(QString::fromStdString(source)), QJSValue(QString::fromStdString(description))});
}

Variant ScriptValues::ToVariant(const QJSValue& value)
{
    // Undefined becomes Empty and null becomes Null; ToScript maps them back the same way.
    if (value.isUndefined()) {
        return {};
    }
    if (value.isNull()) {
        return Variant::Null();
    }
    if (value.isBool()) {
        return Variant::Bool(value.toBool());
    }
    if (value.isNumber()) {
        return NumberVariant(value.toNumber());
    }
    if (value.isString()) {
        return Variant(value.toString().toStdString());
    }
    // A JS Date has no tag, so it is recognised before the kinds are looked at. It is converted in
    // local time, and ToDate then checks the serial.
    if (value.isDate()) {
        return Variant::Date(ToDate(Variant(SerialOfDateTime(value.toDateTime().toLocalTime()))));
    }
    const QString kind = KindOf(value);
    if (kind == QLatin1String("date")) {
        // The serial is taken as it is, so a date that came from a control returns without passing
        // through milliseconds.
        return Variant::Date(value.property(QStringLiteral("serial")).toNumber());
    }
    if (kind == QLatin1String("typed")) {
        return TypedValue(value);
    }
    if (kind == QLatin1String("ref")) {
        // A box used where a plain value is wanted stands for its current content.
        return ToVariant(value.property(QStringLiteral("value")));
    }
    if (kind == QLatin1String("obj")) {
        ScriptObject& object = m_objects.At(ProxyId(value));
        // Only plain objects, such as fonts, can travel inside a Variant; a server's object is
        // refused by name.
        if (!object.IsPlain()) {
            RaiseMismatch("a " + object.TypeName() + " cannot be passed as a value");
        }
        return Variant(object.Plain());
    }
    // Functions and untagged objects end here too.
    RaiseMismatch(value.isArray() ? "an array has no automation value" : "a script object has no automation value");
}

Variant ScriptValues::TypedValue(const QJSValue& typed)
{
    const std::string type = Lowered(typed.property(QStringLiteral("type")).toString().toStdString());
    // Converted before the type is looked at, so a value with no automation form fails even for
    // "null" and "empty", which then ignore it.
    const Variant inner = ToVariant(typed.property(QStringLiteral("value")));
    // A script's 5 is an I4 by default; this is how a script passes it as an I2 or another exact
    // type.
    if (type == "i2") return ChangeType(inner, VarType::I2);
    if (type == "i4") return ChangeType(inner, VarType::I4);
    if (type == "r4") return ChangeType(inner, VarType::R4);
    if (type == "r8") return ChangeType(inner, VarType::R8);
    if (type == "cy") return ChangeType(inner, VarType::Currency);
    if (type == "date") return ChangeType(inner, VarType::Date);
    if (type == "str") return ChangeType(inner, VarType::String);
    if (type == "null") return Variant::Null();
    if (type == "empty") return {};
    if (type == "error") return Variant::Error(ToI4(inner));
    if (type == "bool") {
        // Raw: the number itself is the Boolean's value, so 1 is a true that is not -1.
        return inner.Type() == VarType::Bool ? inner : Variant::RawBool(ToI2(inner));
    }
    throw AutomationError(kErrInvalidCall, kHostSource,
                          "Typed: unknown type \"" + type + "\" (i2, i4, r4, r8, cy, date, str, bool, null, empty, error)");
}

QJSValue ScriptValues::ToScript(const Variant& value)
{
    // Follows a by-reference Variant to its target, so the cases below deal with values alone.
    const Variant& v = value.Resolved();
    switch (v.Type()) {
    case VarType::Empty: return QJSValue(QJSValue::UndefinedValue);
    case VarType::Null: return QJSValue(QJSValue::NullValue);
    case VarType::I2: return QJSValue(static_cast<int>(v.AsI2()));
    case VarType::I4: return QJSValue(static_cast<int>(v.AsI4()));
    case VarType::R4: return QJSValue(static_cast<double>(v.AsR4()));
    case VarType::R8: return QJSValue(v.AsR8());
    // Currency is held as a scaled integer; dividing as doubles keeps the decimals that integer
    // division would drop.
    case VarType::Currency: return QJSValue(static_cast<double>(v.AsCurrency()) / static_cast<double>(kCurrencyScale));
    // The date object keeps the serial itself, which ToVariant reads back unchanged.
    case VarType::Date: return Factory("makeDate", {QJSValue(v.AsR8())});
    case VarType::String: return QJSValue(QString::fromStdString(v.AsString()));
    // Anything but zero is true, so a raw Boolean of 1 reads as true just like -1.
    case VarType::Bool: return QJSValue(v.AsI2() != 0);
    case VarType::Error: return QJSValue(static_cast<int>(v.AsI4()));
    case VarType::Dispatch:
        if (!v.AsDispatch()) {
            return QJSValue(QJSValue::NullValue);  // Nothing
        }
        return ProxyOf(m_objects.IdOfPlain(v.AsDispatch()));
    }
    // Reached by a type that has no case above.
    return QJSValue(QJSValue::UndefinedValue);
}

FontRef ScriptValues::FontFrom(const QJSValue& properties)
{
    auto font = StdFont::Create();
    QJSValue source = properties;
    if (const int id = ProxyId(properties)) {
        // The cast gives null for a plain object that is not a font and for an object that is not
        // plain.
        const auto* original = dynamic_cast<const StdFont*>(m_objects.At(id).Plain().get());
        if (!original) {
            RaiseMismatch("a font's properties or a font is needed");
        }
        // An existing font is read out into properties and takes the same path as a script's
        // object, so the result is a copy. Undefined has nothing to iterate and leaves the new
        // font as created.
        source = FontProperties(*original);
    } else if (!properties.isUndefined() && !IsPlainObject(properties)) {
        RaiseMismatch("a font's properties are an object like {Name: \"DejaVu Sans\", Size: 10, Bold: true}");
    }
    std::vector<std::pair<int32_t, QJSValue>> given;
    QJSValueIterator it(source);
    while (it.hasNext()) {
        it.next();
        const int32_t dispid = FontPropertyDispid(it.name().toStdString());
        if (dispid < 0) {
            throw AutomationError(DISP_E_UNKNOWNNAME, kHostSource,
                                  DescribeHresult(DISP_E_UNKNOWNNAME) + ": Font." + it.name().toStdString());
        }
        given.emplace_back(dispid, it.value());
    }
    // Properties are put in the table's order, not in the script's, so the outcome does not depend
    // on how the script listed them where one property affects another.
    for (const auto& property : kFontProperties) {
        for (const auto& [dispid, value] : given) {
            if (dispid == property.dispid) {
                font->PutProperty(dispid, ToVariant(value));
            }
        }
    }
    return font;
}

QJSValue ScriptValues::FontProperties(const StdFont& font)
{
    QJSValue object = m_engine.newObject();
    object.setProperty(QStringLiteral("Name"), QString::fromStdString(font.Name()));
    // The size is a scaled integer like a Currency, and the script gets it in plain units.
    object.setProperty(QStringLiteral("Size"), static_cast<double>(font.Size()) / static_cast<double>(kCurrencyScale));
    object.setProperty(QStringLiteral("Bold"), font.Bold());
    object.setProperty(QStringLiteral("Italic"), font.Italic());
    object.setProperty(QStringLiteral("Underline"), font.Underline());
    object.setProperty(QStringLiteral("Strikethrough"), font.Strikethrough());
    object.setProperty(QStringLiteral("Weight"), static_cast<int>(font.Weight()));
    object.setProperty(QStringLiteral("Charset"), static_cast<int>(font.Charset()));
    return object;
}

CallArguments::CallArguments(ScriptValues& values, const QJSValue& array, const std::vector<ParamInfo>* declared)
    : m_values(values)
{
    // Anything but an array counts as no arguments.
    const int count = array.isArray() ? array.property(QStringLiteral("length")).toInt() : 0;
    m_args.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QJSValue arg = array.property(static_cast<quint32>(i));
        if (!values.IsBox(arg)) {
            m_args.push_back(values.ToVariant(arg));
            continue;
        }
        // The argument list and the box list keep this element's address, so m_storage must be a
        // container whose elements stay put as it grows.
        Variant& target = m_storage.emplace_back(values.ToVariant(arg.property(QStringLiteral("value"))));
        const bool hasDeclaredType = declared && static_cast<size_t>(i) < declared->size();
        // An undefined box is typically meant to be filled by the call. It takes the declared
        // type, so that a parameter declared as I2 gets an I2 to write to and not an Empty. Empty
        // as the declared type means there is none to apply, and Dispatch is left alone.
        if (target.IsEmpty() && hasDeclaredType) {
            const VarType type = (*declared)[static_cast<size_t>(i)].type;
            if (type != VarType::Empty && type != VarType::Dispatch) {
                target = ChangeType(target, type);
            }
        }
        m_args.push_back(Variant::ByRef(&target));
        // The copied QJSValue refers to the same script object, so WriteBack reaches the box the
        // caller holds.
        m_boxes.emplace_back(arg, &target);
    }
}

// To be called after Invoke has returned; each box then shows what the call left in its target, in
// whatever type that now has.
void CallArguments::WriteBack()
{
    for (auto& [box, target] : m_boxes) {
        box.setProperty(QStringLiteral("value"), m_values.ToScript(*target));
    }
}

}  // namespace bv::bvhost
