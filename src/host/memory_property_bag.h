// A property bag held in memory, as a form keeps a control's saved state between a save and a
// load. Names match without regard to case; a value equal to its default is left out.
#pragma once

#include <string>
#include <vector>

#include "host/control_site.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT MemoryPropertyBag : public PropertyBag {
public:
    struct Entry {
        std::string name;  // as first written
        Variant value;
    };

    Variant Read(const std::string& name, const Variant& defaultValue) override;
    // A font object is stored as a copy of its state now, so later changes to the control's font
    // do not reach what was saved. Writing the default removes an earlier entry of that name.
    void Write(const std::string& name, const Variant& value, const Variant& defaultValue = {}) override;

    // The stored entries in the order they were first written.
    const std::vector<Entry>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }
    // A bag that fails every read and write, as a broken store would.
    void SetRefuseAll(bool refuse) { m_isRefusing = refuse; }

private:
    std::vector<Entry>::iterator Find(const std::string& name);

    std::vector<Entry> m_entries;
    bool m_isRefusing{};
};

}  // namespace bv
