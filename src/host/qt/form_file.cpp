/*
 * Turns a form's controls into a JSON document and back. Saving collects each control's class,
 * name, place and properties, and writes the text only after the reader's own parser has accepted
 * it. Loading reads the file, parses it into records that have been checked in full, and only then
 * sites the controls on the form. Property values pass through a MemoryPropertyBag in both
 * directions, with a font held as a nested object. What breaks a rule of the format ends in a
 * FormFileError whose text leads from the file to the control to the property.
 */
#include "host/qt/form_file.h"

#include <QFile>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/qt/form_window.h"
#include "host/guard.h"
#include "host/qt/site_widget.h"
#include "platform/file_write.h"
#include "platform/std_font.h"

namespace bv {

namespace {

constexpr int kMaxPlace = ControlHost::kMaxClientSize;
// Far more than any control writes; it keeps the check for names used twice cheap.
constexpr int kMaxEntries = 1024;

// "where: part", where names the file, the control and the entry as far as they are known.
std::string Within(const std::string& where, const std::string& part)
{
    return where.empty() ? part : where + ": " + part;
}

// Being noreturn, this can end a function that returns a value, as in EntryValue and EntryJson,
// and code after a failed check needs no else.
[[noreturn]] void Refuse(const std::string& where, const std::string& what)
{
    throw FormFileError(Within(where, what));
}

// Folds only the letters A to Z, independent of the locale. Bytes of other characters must match
// exactly, so accented letters that differ in case count as different.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string KindOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "true/false";
    case QJsonValue::Double: return "a number";
    case QJsonValue::String: return "a string";
    case QJsonValue::Array: return "a list";
    case QJsonValue::Object: return "an object";
    case QJsonValue::Undefined: break;
    }
    // QJsonObject::value gives Undefined for an absent key, so messages about one read "is
    // missing".
    return "missing";
}

// The finite test is needed because infinity equals its own floor.
bool IsWhole(double value) { return std::isfinite(value) && std::floor(value) == value; }

// Seventeen significant digits tell any two doubles apart, so a number just past a limit is not
// printed as the limit itself.
std::string NumberText(double value) { return QString::number(value, 'g', 17).toStdString(); }

// A whole number between low and high; a missing key takes the fallback when there is one.
int IntegerOf(const QJsonObject& object, const char* key, int low, int high, const std::string& where,
              const int* fallback = nullptr)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Only an absent key takes the fallback. A key that is present with null or a string is
    // refused like any other wrong kind.
    if (value.isUndefined() && fallback) {
        return *fallback;
    }
    if (!value.isDouble() || !IsWhole(value.toDouble())) {
        Refuse(where, std::string(1, '"').append(key) + "\" is " + KindOf(value) + ", not a whole number");
    }
    const double number = value.toDouble();
    // Compared as a double before the cast, since converting a double that does not fit in an int
    // is undefined.
    if (number < low || number > high) {
        Refuse(where, "\"" + std::string(key) + "\" " + NumberText(number) + " is outside " + std::to_string(low) +
                          ".." + std::to_string(high));
    }
    return static_cast<int>(number);
}

std::string StringOf(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) {
        Refuse(where, "\"" + std::string(key) + "\" is " + KindOf(value) + ", not a string");
    }
    const std::string text = value.toString().toStdString();
    if (text.empty()) {
        Refuse(where, "\"" + std::string(key) + "\" is empty");
    }
    return text;
}

bool FlagOf(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isBool()) {
        Refuse(where, "\"" + std::string(key) + "\" is " + KindOf(value) + ", not true or false");
    }
    return value.toBool();
}

// Bold is written beside Weight although it follows from it; FontFromJson requires both and
// refuses a pair that disagrees. The size is written in points, so a stored 82500 becomes 8.25.
QJsonObject FontToJson(const StdFont& font)
{
    QJsonObject object;
    object.insert("Name", QString::fromStdString(font.Name()));
    object.insert("Size", static_cast<double>(font.Size()) / static_cast<double>(kCurrencyScale));
    object.insert("Bold", font.Bold());
    object.insert("Italic", font.Italic());
    object.insert("Underline", font.Underline());
    object.insert("Strikethrough", font.Strikethrough());
    object.insert("Weight", font.Weight());
    object.insert("Charset", font.Charset());
    return object;
}

FontRef FontFromJson(const QJsonObject& object, const std::string& where)
{
    const std::string name = StringOf(object, "Name", where);
    const QJsonValue size = object.value("Size");
    if (!size.isDouble()) {
        Refuse(where, "\"Size\" is " + KindOf(size) + ", not a number of points");
    }
    const double points = size.toDouble();
    const auto sizeCy = std::llround(points * static_cast<double>(kCurrencyScale));
    // The limits apply to the size after rounding: 0.00006 points round to 1 unit and pass, while
    // 0.00004 round to 0 and are refused. For a huge number the rounded result means nothing, but
    // the first test refuses it whatever that result is.
    if (!(points <= kMaxFontPoints) || sizeCy < 1) {
        Refuse(where, "\"Size\" " + NumberText(points) + " is outside 0.0001.." + NumberText(kMaxFontPoints) +
                          " points");
    }
    const bool bold = FlagOf(object, "Bold", where);
    const bool italic = FlagOf(object, "Italic", where);
    const bool underline = FlagOf(object, "Underline", where);
    const bool strikethrough = FlagOf(object, "Strikethrough", where);
    const int weight = IntegerOf(object, "Weight", 0, 1000, where);
    const int charset = IntegerOf(object, "Charset", 0, 255, where);
    // Bold is a reading of the weight; a file that says otherwise has been edited wrongly.
    if (bold != StdFont::IsBoldWeight(static_cast<int16_t>(weight))) {
        Refuse(where, "\"Bold\" " + std::string(bold ? "true" : "false") + " does not match \"Weight\" " +
                          std::to_string(weight));
    }
    auto font = StdFont::Create();
    // A name no font object takes (megabytes of it, say) reads as the default family.
    if (IsFontName(name)) font->SetName(name);
    font->SetSize(sizeCy);
    font->SetItalic(italic);
    font->SetUnderline(underline);
    font->SetStrikethrough(strikethrough);
    font->SetCharset(static_cast<int16_t>(charset));
    font->SetWeight(static_cast<int16_t>(weight));
    return font;
}

// JSON has one kind of number, so the original type is not restored: a double saved as 3.0 comes
// back as a 32-bit integer, and dates and currencies come back as plain numbers. An object is read
// as a font, the one kind of object an entry can hold.
Variant EntryValue(const QJsonValue& value, const std::string& where)
{
    switch (value.type()) {
    case QJsonValue::Bool: return Variant::Bool(value.toBool());
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // 3 and 3.0 become a 32-bit integer; 3.5 and 3000000000 stay doubles. The range is tested
        // first so that the cast is defined.
        if (IsWhole(number) && number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
            return Variant(static_cast<int32_t>(number));
        }
        return Variant(number);
    }
    case QJsonValue::String: return Variant(value.toString().toStdString());
    case QJsonValue::Null: return Variant::Null();
    case QJsonValue::Object:
        return Variant(std::static_pointer_cast<Dispatchable>(FontFromJson(value.toObject(), where)));
    case QJsonValue::Array:
    case QJsonValue::Undefined: break;
    }
    Refuse(where, "the value is " + KindOf(value) + ", which no property holds");
}

// The counterpart of EntryValue. Empty and Null both become null, and so both read back as Null.
QJsonValue EntryJson(const Variant& value, const std::string& where)
{
    // JSON has no way to write infinity or NaN, so such a value is refused here with its place
    // named.
    const auto finite = [&](double number) {
        if (!std::isfinite(number)) {
            Refuse(where, "the value " + NumberText(number) + " is not a finite number");
        }
        return QJsonValue(number);
    };
    switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null: return QJsonValue(QJsonValue::Null);
    case VarType::I2: return QJsonValue(value.AsI2());
    case VarType::I4: return QJsonValue(value.AsI4());
    case VarType::R4: return finite(value.AsR4());
    case VarType::R8:
    case VarType::Date: return finite(value.AsR8());
    case VarType::Currency: return finite(ToR8(value));
    case VarType::String: return QJsonValue(QString::fromStdString(value.AsString()));
    case VarType::Bool: return QJsonValue(value.AsI2() != 0);
    case VarType::Dispatch:
        // The cast also gives null for an empty object reference, which is then refused like an
        // object of another class.
        if (const auto* font = dynamic_cast<const StdFont*>(value.AsDispatch().get())) {
            return FontToJson(*font);
        }
        Refuse(where, "the value is an object that is not a font");
    case VarType::Error: break;
    }
    Refuse(where, "the value is of a kind a form file cannot hold");
}

// Counts from one for the reader: index 0 with the name Day gives: property 1 ("Day").
std::string EntryPlace(int index, const std::string& name)
{
    return "property " + std::to_string(index + 1) + (name.empty() ? "" : " (\"" + name + "\")");
}

void AddEntry(MemoryPropertyBag& bag, const std::string& name, const QJsonValue& value, const std::string& where)
{
    // Names that differ only in case count as the same, so Day and day cannot both be in one bag.
    // The scan is repeated for each new entry, which stays cheap because both callers cap the
    // number of entries first.
    for (const auto& entry : bag.Entries()) {
        if (EqualNoCase(entry.name, name)) {
            Refuse(where, "the name is used twice");
        }
    }
    bag.Write(name, EntryValue(value, where));
}

// Builds a bag from a list of name and value objects, keeping their order. It stops at the first
// bad entry; the caller never gets a partly filled bag.
std::unique_ptr<MemoryPropertyBag> BagFromList(const QJsonArray& entries, const std::string& where)
{
    if (entries.size() > kMaxEntries) {
        Refuse(where, "it has " + std::to_string(entries.size()) + " properties, more than " +
                          std::to_string(kMaxEntries));
    }
    auto bag = std::make_unique<MemoryPropertyBag>();
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonValue item = entries.at(i);
        if (!item.isObject()) {
            Refuse(Within(where, EntryPlace(i, {})), "it is " + KindOf(item) + ", not an object with a name and a value");
        }
        const QJsonObject entry = item.toObject();
        const std::string name = StringOf(entry, "name", Within(where, EntryPlace(i, {})));
        // From here on the messages can give the name as well as the number.
        const std::string place = Within(where, EntryPlace(i, name));
        // An explicit null is a value and is accepted; only an absent key is refused.
        if (!entry.contains("value")) {
            Refuse(place, "it has no \"value\"");
        }
        AddEntry(*bag, name, entry.value("value"), place);
    }
    return bag;
}

// Ignores case, so the result's key may be spelled differently from progId. The end iterator means
// no such class.
ControlRegistry::const_iterator FindClass(const ControlRegistry& registry, const std::string& progId)
{
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (EqualNoCase(it->first, progId)) {
            return it;
        }
    }
    return registry.end();
}

std::string ControlPlace(int index, const std::string& name)
{
    return "control " + std::to_string(index + 1) + (name.empty() ? "" : " (\"" + name + "\")");
}

// Turns one item of the controls list into a record, or refuses it. The width and height are
// required, while the left, top and properties may be left out. Names repeated between controls
// are the caller's concern, as a single item cannot show them.
FormControlRecord ParseControl(const QJsonValue& item, int index, const ControlRegistry& registry,
                               const std::string& fileWhere)
{
    const std::string unnamed = Within(fileWhere, ControlPlace(index, {}));
    if (!item.isObject()) {
        Refuse(unnamed, "it is " + KindOf(item) + ", not an object");
    }
    const QJsonObject object = item.toObject();
    FormControlRecord record;
    record.name = StringOf(object, "name", unnamed);
    const std::string where = Within(fileWhere, ControlPlace(index, record.name));
    const std::string progId = StringOf(object, "progid", where);
    const auto found = FindClass(registry, progId);
    if (found == registry.end()) {
        Refuse(where, "no control class is registered as \"" + progId + "\"");
    }
    // Keeps the registry's spelling, not the file's, so a class written in other letter case is
    // stored uniformly.
    record.progId = found->first;
    record.width = IntegerOf(object, "width", 0, ControlHost::kMaxClientSize, where);
    record.height = IntegerOf(object, "height", 0, ControlHost::kMaxClientSize, where);
    // A control without a place goes 8 from the left and 8 from the top, each filled in on its
    // own.
    const int defaultPlace = 8;
    record.left = IntegerOf(object, "left", -kMaxPlace, kMaxPlace, where, &defaultPlace);
    record.top = IntegerOf(object, "top", -kMaxPlace, kMaxPlace, where, &defaultPlace);
    const QJsonValue properties = object.value("properties");
    if (!properties.isUndefined() && !properties.isArray()) {
        Refuse(where, "\"properties\" is " + KindOf(properties) + ", not a list");
    }
    // An absent list converts to an empty one, so the control gets an empty bag.
    record.entries = properties.toArray();
    // The bag itself is dropped: the record keeps the JSON entries, and SiteForm builds a new bag
    // from them.
    BagFromList(record.entries, where);  // checked now, so that siting cannot fail on them
    return record;
}

}  // namespace

// A host without a control gives an empty list. The guard covers only the control's own writing; a
// value that the format cannot hold is refused by EntryJson outside it and reaches the caller.
QJsonArray SaveControlEntries(ControlHost& host)
{
    QJsonArray list;
    if (!host.control()) {
        return list;
    }
    MemoryPropertyBag bag;
    IgnoringAnyError([&] { host.control()->WriteProperties(bag); });
    const auto& entries = bag.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = "control \"" + host.name() + "\": " + EntryPlace(static_cast<int>(i), entries[i].name);
        QJsonObject entry;
        entry.insert("name", QString::fromStdString(entries[i].name));
        entry.insert("value", EntryJson(entries[i].value, where));
        list.append(entry);
    }
    return list;
}

// No place is passed, so messages start at the property, and a caller that knows the control or
// file can put that in front.
std::unique_ptr<MemoryPropertyBag> BagFromEntries(const QJsonArray& entries) { return BagFromList(entries, {}); }

// Takes the properties as one object with names for keys. Such keys are distinct only when case
// counts, so AddEntry still has to refuse Day beside day.
std::unique_ptr<MemoryPropertyBag> BagFromEntries(const QJsonObject& entries)
{
    if (entries.size() > kMaxEntries) {
        Refuse({}, "it has " + std::to_string(entries.size()) + " properties, more than " +
                       std::to_string(kMaxEntries));
    }
    auto bag = std::make_unique<MemoryPropertyBag>();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const std::string name = it.key().toStdString();
        if (name.empty()) {
            Refuse({}, "a property has an empty name");
        }
        AddEntry(*bag, name, it.value(), "property \"" + name + "\"");
    }
    return bag;
}

QJsonDocument FormDocument(const FormWindow& form, const ControlRegistry& registry)
{
    QJsonArray controls;
    for (const auto& host : form.controls()) {
        // The class is found by asking each registered one whether the control is its instance,
        // and the first that agrees gives the name to save. A host without a control matches none
        // and is refused.
        const auto found = std::find_if(registry.begin(), registry.end(), [&](const auto& entry) {
            return host->control() && entry.second.isInstance && entry.second.isInstance(*host->control());
        });
        if (found == registry.end()) {
            Refuse({}, "control \"" + host->name() + "\" is of no registered control class");
        }
        // Only the position comes from the widget's geometry; the size is taken from the host's
        // ScaleWidth and ScaleHeight, the same pair the reader passes back to addControl.
        const QRect place = host->siteWidget()->geometry();
        QJsonObject control;
        control.insert("progid", QString::fromStdString(found->first));
        control.insert("name", QString::fromStdString(host->name()));
        control.insert("left", place.x());
        control.insert("top", place.y());
        control.insert("width", static_cast<int>(host->ScaleWidth()));
        control.insert("height", static_cast<int>(host->ScaleHeight()));
        control.insert("properties", SaveControlEntries(*host));
        controls.append(control);
    }
    QJsonObject top;
    top.insert("form", kFormMarker);
    top.insert("version", kFormVersion);
    top.insert("controls", controls);
    return QJsonDocument(top);
}

// Everything that can be refused is settled before the path is written to, so a form that fails a
// check leaves an existing file there as it was.
void SaveForm(const FormWindow& form, const QString& path, const ControlRegistry& registry)
{
    QByteArray text;
    try {
        text = FormDocument(form, registry).toJson(QJsonDocument::Indented);
        // What the reader would refuse is not written: a save must load again.
        if (text.size() > kMaxFormFileBytes) {
            Refuse({}, "the form would take " + std::to_string(text.size()) + " bytes, more than the " +
                           std::to_string(kMaxFormFileBytes / (1024 * 1024)) + " MiB a form file may have");
        }
        // Run for its checks alone, with the result dropped. It catches what single controls
        // cannot show, such as two names differing only in case or too much client area in total.
        // The file name is left empty because the handler below puts the path in front.
        ParseForm(text, {}, registry);
    } catch (const FormFileError& error) {
        Refuse(path.toStdString(), error.what());
    }
    std::string problem;
    if (!WriteFileWhole(QFile::encodeName(path).toStdString(), std::string_view(text.constData(), size_t(text.size())),
                        &problem)) {
        Refuse(path.toStdString(), "cannot be written: " + problem);
    }
}

// Checks from the outside in: JSON syntax, marker, version, number of controls, then each control
// and what it shares with the earlier ones. The records come back in file order, and one fault
// refuses the whole text.
std::vector<FormControlRecord> ParseForm(const QByteArray& text, const QString& fileName,
                                         const ControlRegistry& registry)
{
    const std::string where = fileName.toStdString();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The parser may place an error one past the last byte; the file has no such offset.
        const qsizetype offset = std::min<qsizetype>(parseError.offset, text.size());
        Refuse(where, "not JSON: " + parseError.errorString().toStdString() +
                          (offset >= text.size() ? " at the end of the file (offset " + std::to_string(offset) + ")"
                                                 : " at offset " + std::to_string(offset)));
    }
    const QJsonObject top = document.object();
    // A document that is a list gives an empty object here, so it fails as lacking the marker.
    // Testing the marker before the version gives JSON of another kind a message that fits it.
    if (!document.isObject() || top.value("form") != QJsonValue(kFormMarker)) {
        Refuse(where, "not a form file: it has no \"form\": \"" + std::string(kFormMarker) + "\" marker");
    }
    // Accepts the whole int range so that versions such as 0 or 99 reach the message about
    // unsupported versions and not one about a range.
    const int version = IntegerOf(top, "version", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), where);
    if (version != kFormVersion) {
        Refuse(where, "form file version " + std::to_string(version) + " is not supported (only " +
                          std::to_string(kFormVersion) + ")");
    }
    const QJsonValue controls = top.value("controls");
    if (!controls.isArray()) {
        Refuse(where, "\"controls\" is " + KindOf(controls) + ", not a list");
    }
    const QJsonArray list = controls.toArray();
    if (list.size() > kMaxFormControls) {
        Refuse(where, "it holds " + std::to_string(list.size()) + " controls, more than " +
                          std::to_string(kMaxFormControls));
    }
    std::vector<FormControlRecord> records;
    qint64 area = 0;
    for (int i = 0; i < list.size(); ++i) {
        FormControlRecord record = ParseControl(list.at(i), i, registry, where);
        // A side of 0 counts as 1, so a control of 0 by 300 adds 300 and empty controls still use
        // up some of the allowance. The sum is 64-bit because the areas of several large controls
        // can pass what an int holds.
        area += qint64(std::max(record.width, 1)) * std::max(record.height, 1);
        if (area > kMaxFormClientArea) {
            Refuse(Within(where, ControlPlace(i, record.name)),
                   "the controls up to this one ask for " + std::to_string(area) + " pixels of client area, more than the " +
                       std::to_string(kMaxFormClientArea) + " one form may have");
        }
        // Each record is compared with all earlier ones; the limit on the number of controls keeps
        // this short.
        for (const auto& earlier : records) {
            if (EqualNoCase(earlier.name, record.name)) {
                Refuse(Within(where, ControlPlace(i, record.name)), "the name is used by an earlier control");
            }
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<FormControlRecord> ReadFormFile(const QString& path, const ControlRegistry& registry)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Refuse(path.toStdString(), "cannot be read: " + file.errorString().toStdString());
    }
    // Read with a limit rather than by size: a device or a growing file has no size to trust.
    const QByteArray text = file.read(kMaxFormFileBytes + 1);
    if (text.size() > kMaxFormFileBytes) {
        Refuse(path.toStdString(), "larger than " + std::to_string(kMaxFormFileBytes / (1024 * 1024)) +
                                       " MiB, too large for a form file");
    }
    // A read that fails midway can still return the bytes it got. Without this test they would be
    // parsed and reported as broken JSON.
    if (file.error() != QFileDevice::NoError) {
        Refuse(path.toStdString(), "cannot be read: " + file.errorString().toStdString());
    }
    return ParseForm(text, path, registry);
}

// Works in two passes. The first checks every record against the names on the form and the
// registry, so a refusal there adds no control at all. The second creates them in order, and a
// failure in it leaves the controls already added in place. Names repeated within the records are
// not looked for here; ParseForm has ruled them out.
void SiteForm(FormWindow& form, const std::vector<FormControlRecord>& records, const ControlRegistry& registry,
              const QString& fileName)
{
    const std::string where = fileName.toStdString();
    for (size_t i = 0; i < records.size(); ++i) {
        for (const auto& host : form.controls()) {
            if (EqualNoCase(host->name(), records[i].name)) {
                Refuse(Within(where, ControlPlace(static_cast<int>(i), records[i].name)),
                       "the name is already on the form");
            }
        }
        if (FindClass(registry, records[i].progId) == registry.end()) {
            Refuse(Within(where, ControlPlace(static_cast<int>(i), records[i].name)),
                   "no control class is registered as \"" + records[i].progId + "\"");
        }
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const FormControlRecord& record = records[i];
        const std::string place = Within(where, ControlPlace(static_cast<int>(i), record.name));
        // Built anew for each control and kept until addControl returns, since only a plain
        // pointer to it is passed.
        const auto bag = BagFromList(record.entries, place);
        try {
            // The lookup is dereferenced without a test because the first pass found a class for
            // every record.
            form.addControl(record.name, FindClass(registry, record.progId)->second.create, record.width,
                            record.height, record.left, record.top, bag.get());
        } catch (const std::exception& error) {
            // Whatever standard exception the creation throws reaches the caller as a
            // FormFileError naming the control.
            Refuse(place, std::string("could not be created: ") + error.what());
        }
    }
}

void LoadForm(FormWindow& form, const QString& path, const ControlRegistry& registry)
{
    // The file is read and checked completely before the form is touched, so a bad file leaves the
    // form unchanged.
    SiteForm(form, ReadFormFile(path, registry), registry, path);
}

}  // namespace bv
