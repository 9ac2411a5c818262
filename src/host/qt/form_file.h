// Form files: a form's controls saved as JSON, in order, each with its programmatic identifier,
// name, place, client size and the property-bag entries its WriteProperties wrote, in that order:
//
//   {"form": "Brookvale form", "version": 1, "controls": [
//     {"progid": "Example.Control", "name": "Control1", "left": 8, "top": 8,
//      "width": 232, "height": 176,
//      "properties": [{"name": "Caption", "value": "OK"}, {"name": "Count", "value": 3}, ...]}]}
//
// Entries are a list, not an object, because JSON objects do not keep their order. An entry's
// value reads back as: true/false an automation Boolean (-1/0); a whole number in the Long range
// a Long; any other number a Double; a string a String; null Null; an object with the eight font
// properties ("Name", "Size" in points, "Bold", "Italic", "Underline", "Strikethrough", "Weight",
// "Charset") a new standard font object, whose name is the default family when the file's is longer
// than a font takes. Saving writes through a MemoryPropertyBag, which leaves
// out values equal to their defaults; a font is left out only when it IS the control's own font
// object, never a look-alike copy, so two fonts saved apart come back as two objects.
//
// Loading checks the whole file before it sites anything and refuses a bad one with a
// FormFileError naming the file and what is wrong. Values of the right JSON kind go to the
// control as they are ("Day": "abc" included): its guarded ReadProperties decides what to keep.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/memory_property_bag.h"
#include "host/qt/control_host.h"
#include "platform/export.h"

namespace bv {

class FormWindow;

// A refused form file, or one that could not be written; what() says which file and why.
class FormFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a form file needs of a kind of control: how to create one, and how to recognise one on a
// form, so a save can name its programmatic identifier.
struct ControlClass {
    ControlHost::ControlFactory create;
    std::function<bool(const HostedControl&)> isInstance;
};

// Control classes by programmatic identifier, matched without regard to case on load.
using ControlRegistry = std::map<std::string, ControlClass>;

inline constexpr const char* kFormMarker = "Brookvale form";
inline constexpr int kFormVersion = 1;
inline constexpr int kMaxFormControls = 1024;
// The client area all the controls of one form may ask for together, in pixels (64 megapixels:
// 256 MiB of framebuffers), so that a small file cannot demand any amount of memory.
inline constexpr qint64 kMaxFormClientArea = 64 * 1024 * 1024;
inline constexpr qint64 kMaxFormFileBytes = 16 * 1024 * 1024;

// One control of a checked form file, ready to be sited.
struct FormControlRecord {
    std::string progId;  // as registered
    std::string name;
    int width{};
    int height{};
    int left{};
    int top{};
    QJsonArray entries;  // checked: BagFromEntries takes them
};

// The form as a JSON document. A control of no registered class, or an entry a form file
// cannot hold (an object that is no font, a number that is not finite), is a FormFileError.
BV_EXPORT QJsonDocument FormDocument(const FormWindow& form, const ControlRegistry& registry);
// Writes the form whole or not at all (file_write.h): the file is replaced only once the whole
// text is on the disk, and a failure (a full disk, say) is a FormFileError that says why. A form
// that ParseForm would refuse (too large, too many controls or pixels) is refused, not written.
BV_EXPORT void SaveForm(const FormWindow& form, const QString& path, const ControlRegistry& registry);

// Checks a form file's text in full; fileName is for the messages only.
BV_EXPORT std::vector<FormControlRecord> ParseForm(const QByteArray& text, const QString& fileName,
                                                   const ControlRegistry& registry);
BV_EXPORT std::vector<FormControlRecord> ReadFormFile(const QString& path, const ControlRegistry& registry);
// Sites the records in order, each through its class's factory and ReadProperties with a bag
// of its entries. A name already on the form is refused before anything is sited; a factory
// that fails keeps the controls sited before it, so load into a new form when that matters.
BV_EXPORT void SiteForm(FormWindow& form, const std::vector<FormControlRecord>& records,
                        const ControlRegistry& registry, const QString& fileName = {});
// ReadFormFile, then SiteForm.
BV_EXPORT void LoadForm(FormWindow& form, const QString& path, const ControlRegistry& registry);

// One control's entries alone, for hosts that save and restore objects themselves. The list is
// the form file's "properties": [{"name": ..., "value": ...}, ...] in the order written.
BV_EXPORT QJsonArray SaveControlEntries(ControlHost& host);
// A bag holding the entries (a font entry as a new font object), for ReadProperties. A list in
// the form above, or an object of name -> value (its order is not kept, which reading does not
// need). Bad entries (a name twice, an array, a malformed font) are a FormFileError.
BV_EXPORT std::unique_ptr<MemoryPropertyBag> BagFromEntries(const QJsonArray& entries);
BV_EXPORT std::unique_ptr<MemoryPropertyBag> BagFromEntries(const QJsonObject& entries);

}  // namespace bv
