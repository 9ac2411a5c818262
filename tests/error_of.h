// The number of the automation error an action raises; 0 when it raises none.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/automation_error.h"

namespace bv::test {

inline int32_t ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AutomationError& error) {
        return error.Number();
    }
    return 0;
}

}  // namespace bv::test
