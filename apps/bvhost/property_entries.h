// A control's saved entries as a script handles them: an object of entries, a font entry an
// object of font properties; and the container's form files for a script that names a path.
#pragma once

#include <QJSValue>
#include <QString>

#include <memory>
#include <string>

#include "host/memory_property_bag.h"

namespace bv::bvhost {

class ScriptValues;
class SitedControl;

// A bag of the script's entries: a font entry (an object of font properties, or a font) becomes a
// new standard font, anything else the automation value it stands for.
std::unique_ptr<MemoryPropertyBag> BagFromScript(const QJSValue& entries, ScriptValues& values);
// The entries the control's WriteProperties writes now, in the order written.
QJSValue EntriesOfControl(SitedControl& control, ScriptValues& values);

struct FormEntries {
    std::unique_ptr<MemoryPropertyBag> bag;
    int width = 0;
    int height = 0;
};
// The first control of the class in a form file; AutomationError when the file is refused or
// holds none of that class.
FormEntries ReadFormEntries(const QString& path, const std::string& progId);
// A form file of the control alone, under its programmatic identifier.
void WriteFormFile(const QString& path, SitedControl& control, const std::string& progId);

}  // namespace bv::bvhost
