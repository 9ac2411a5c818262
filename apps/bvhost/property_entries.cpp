/*
 * Converts a control's saved properties between a script object, an in-memory property bag and a
 * form file on disk. Script entries are turned one by one into bag values, and the opposite
 * direction asks the control to write itself into a temporary bag, which is then copied into a new
 * script object. Fonts get their own path both ways, since a script sees them as objects of
 * properties. The form file functions use a one-class registry and turn file errors into
 * automation errors a script can catch.
 */
#include "property_entries.h"

#include <QJSValueIterator>

#include <exception>

#include "host/qt/form_file.h"
#include "host/qt/form_window.h"
#include "platform/automation_error.h"
#include "script_objects.h"
#include "script_values.h"
#include "server_library.h"
#include "sited_control.h"

namespace bv::bvhost {

namespace {

[[noreturn]] void RaiseFileError(const std::string& what)
{
    throw AutomationError(kErrFileAccess, kHostSource, "Path/File access error: " + what);
}

// A form file of one class: bvhost creates the controls itself, so the class needs no factory.
ControlRegistry RegistryOf(const std::string& progId, const HostedControl* instance = nullptr)
{
    ControlClass controlClass;
    // With the default null instance this matches no control, as a reference has no null address;
    // reading needs just the class name. Writing passes the live control, so that one object is
    // recognised as the class.
    controlClass.isInstance = [instance](const HostedControl& control) { return &control == instance; };
    return {{progId, controlClass}};
}

}  // namespace

std::unique_ptr<MemoryPropertyBag> BagFromScript(const QJSValue& entries, ScriptValues& values)
{
    if (!values.IsPlainObject(entries)) {
        throw AutomationError(kErrTypeMismatch, kHostSource,
                              "Type mismatch: the saved entries are an object of entries or a form file's path");
    }
    auto bag = std::make_unique<MemoryPropertyBag>();
    QJSValueIterator it(entries);
    while (it.hasNext()) {
        it.next();
        const QJSValue value = it.value();
        // ProxyId is tested first because At raises for 0, the number no object has.
        const bool isFont = values.IsPlainObject(value) ||
                            (values.ProxyId(value) && values.Objects().At(values.ProxyId(value)).IsPlain());
        const Variant entry = isFont ? Variant(std::static_pointer_cast<Dispatchable>(values.FontFrom(value)))
                                     : values.ToVariant(value);
        bag->Write(it.name().toStdString(), entry);
    }
    return bag;
}

QJSValue EntriesOfControl(SitedControl& control, ScriptValues& values)
{
    MemoryPropertyBag bag;
    if (HostedControl* callbacks = control.Host().control()) {
        try {
            callbacks->WriteProperties(bag);
        } catch (...) {
            // A host callback reports nothing; what it wrote before failing is kept.
        }
    }
    QJSValue entries = values.Engine().newObject();
    for (const auto& entry : bag.Entries()) {
        const Variant& value = entry.value;
        const auto* font = value.Type() == VarType::Dispatch ? dynamic_cast<const StdFont*>(value.AsDispatch().get())
                                                              : nullptr;
        entries.setProperty(QString::fromStdString(entry.name),
                            font ? values.FontProperties(*font) : values.ToScript(value));
    }
    return entries;
}

FormEntries ReadFormEntries(const QString& path, const std::string& progId)
{
    try {
        const ControlRegistry registry = RegistryOf(progId);
        for (const FormControlRecord& record : ReadFormFile(path, registry)) {
            // Both sides are lowered, so a file that spells the class in another case still
            // matches; the first match ends the search.
            if (Lowered(record.progId) == Lowered(progId)) {
                return {BagFromEntries(record.entries), record.width, record.height};
            }
        }
    } catch (const FormFileError& error) {
        RaiseFileError(error.what());
    }
    // Reached when the file was read but the loop found no match.
    RaiseFileError(path.toStdString() + ": no control of class " + progId);
}

void WriteFormFile(const QString& path, SitedControl& control, const std::string& progId)
{
    try {
        SaveForm(control.Form(), path, RegistryOf(progId, control.Host().control()));
    } catch (const FormFileError& error) {
        RaiseFileError(error.what());
    }
}

}  // namespace bv::bvhost
