// An automation object reached by dispatch identifier: the minimum the control needs of the
// objects it is handed (fonts). The COM-style ABI of the dispatch layer wraps objects like it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/variant.h"

namespace bv {

class Dispatchable : public std::enable_shared_from_this<Dispatchable> {
public:
    virtual ~Dispatchable() = default;

    // Property get by dispatch identifier; raises an AutomationError for an unknown one.
    virtual Variant GetProperty(int32_t dispid) = 0;
    // Property let by dispatch identifier, with the automation conversion of the value.
    virtual void PutProperty(int32_t dispid, const Variant& value) = 0;
};

}  // namespace bv
