// Values between the script and automation: JS numbers, booleans, strings and undefined as the
// automation types a script client passes; the prelude's date objects, typed values, by-reference
// boxes and proxies; and automation results back as JS values (dates as date objects, fonts and
// other objects as proxies).
#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "host/type_info.h"
#include "platform/std_font.h"
#include "platform/variant.h"

namespace bv::bvhost {

class ObjectTable;

class ScriptValues {
public:
    ScriptValues(QJSEngine& engine, ObjectTable& objects) : m_engine(engine), m_objects(objects) {}

    // The prelude's object of factories: makeDate, proxyFor, makeBox, memberFunction, makeDialog,
    // makePages, makeError.
    void SetFactories(const QJSValue& factories) { m_factories = factories; }

    // AutomationError 13 for a value of no automation meaning (an array, a plain object, a
    // server's object, which travels by reference only as the object it is).
    Variant ToVariant(const QJSValue& value);
    QJSValue ToScript(const Variant& value);

    // The number a proxy carries, or 0 when the value is no proxy.
    int ProxyId(const QJSValue& value) const;
    // An object of the script's own: none of the prelude's dates, boxes, typed values or proxies.
    bool IsPlainObject(const QJSValue& value) const;
    bool IsBox(const QJSValue& value) const { return KindOf(value) == "ref"; }

    QJSValue ProxyOf(int id);
    QJSValue MemberFunction(int id, const QString& name);
    QJSValue MakeBox(const QJSValue& value);
    QJSValue MakeDialog(const QJSValue& driver);
    QJSValue MakePages(const QJSValue& driver);
    QJSValue MakeError(int32_t number, const std::string& source, const std::string& description);

    // A standard font from an object of font properties (or a font proxy: a new font with the
    // same state), properties applied by name without regard to case, Weight last.
    FontRef FontFrom(const QJSValue& properties);
    // The eight properties of a font as a plain object, Size in points.
    QJSValue FontProperties(const StdFont& font);

    QJSEngine& Engine() { return m_engine; }
    ObjectTable& Objects() { return m_objects; }

private:
    QString KindOf(const QJSValue& value) const;
    Variant TypedValue(const QJSValue& typed);
    QJSValue Factory(const char* name, const QJSValueList& args);

    QJSEngine& m_engine;
    ObjectTable& m_objects;
    QJSValue m_factories;
};

// The arguments of one call: values as they go, by-reference boxes bound to storage that lives
// as long as the call, written back to the boxes after it.
class CallArguments {
public:
    // `declared` types a box holding nothing as its parameter's type, as a typed client would.
    CallArguments(ScriptValues& values, const QJSValue& array, const std::vector<ParamInfo>* declared);

    std::vector<Variant>& Values() { return m_args; }
    // Each box's value becomes what the callee left in it.
    void WriteBack();

private:
    ScriptValues& m_values;
    std::deque<Variant> m_storage;  // stable addresses for the by-reference variants
    std::vector<Variant> m_args;
    std::vector<std::pair<QJSValue, Variant*>> m_boxes;
};

// The whole number as a Long when it is one, else a Double.
Variant NumberVariant(double number);

}  // namespace bv::bvhost
