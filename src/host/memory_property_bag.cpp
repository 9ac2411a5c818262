/*
 * Keeps named values in a list in the order they were first written, with lookups by a linear
 * search that ignores case. Write resolves the value, drops it if it equals the default, and
 * otherwise stores a snapshot; Read hands back the stored value or the caller's default. While the
 * bag is refusing, both raise an error before they look at the entries.
 */
#include "host/memory_property_bag.h"

#include <algorithm>

#include "platform/automation_error.h"
#include "platform/std_font.h"

namespace bv {

namespace {

// Folds only the ASCII letters, so the result does not depend on the locale; other bytes must
// match exactly.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// A stored font is a font object of its own with the same eight properties.
Variant Snapshot(const Variant& value)
{
    const Variant& resolved = value.Resolved();
    if (resolved.Type() != VarType::Dispatch) {
        return resolved;
    }
    const auto* font = dynamic_cast<const StdFont*>(resolved.AsDispatch().get());
    if (!font) {
        // An object that is not a StdFont is stored as it is, still shared with whoever else holds
        // it.
        return resolved;
    }
    auto copy = StdFont::Create();
    copy->SetName(font->Name());
    copy->SetSize(font->Size());
    copy->SetItalic(font->Italic());
    copy->SetUnderline(font->Underline());
    copy->SetStrikethrough(font->Strikethrough());
    copy->SetCharset(font->Charset());
    copy->SetWeight(font->Weight());
    return Variant(std::shared_ptr<Dispatchable>(std::move(copy)));
}

}  // namespace

std::vector<MemoryPropertyBag::Entry>::iterator MemoryPropertyBag::Find(const std::string& name)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& entry) { return EqualNoCase(entry.name, name); });
}

Variant MemoryPropertyBag::Read(const std::string& name, const Variant& defaultValue)
{
    if (m_isRefusing) {
        RaisePlatformError(kErrInvalidCall);
    }
    const auto found = Find(name);
    // A missing name is no error: the caller gets its own default, resolved as a stored value
    // would be.
    return found == m_entries.end() ? defaultValue.Resolved() : found->value;
}

void MemoryPropertyBag::Write(const std::string& name, const Variant& value, const Variant& defaultValue)
{
    if (m_isRefusing) {
        RaisePlatformError(kErrInvalidCall);
    }
    const auto found = Find(name);
    // An empty default means that none was given, so even an empty value is then stored.
    if (!defaultValue.IsEmpty() && value.Resolved() == defaultValue.Resolved()) {
        if (found != m_entries.end()) {
            m_entries.erase(found);
        }
        return;
    }
    Variant stored = Snapshot(value);
    if (found != m_entries.end()) {
        // Only the value is replaced: writing "CAPTION" over "Caption" keeps the first spelling
        // and its place in the list.
        found->value = std::move(stored);
    } else {
        m_entries.push_back({name, std::move(stored)});
    }
}

}  // namespace bv
