// Widget events reach the control's handlers through RaiseWidgetEvent, behind the host's guard.
#pragma once

#include <functional>

#include "host/guard.h"

namespace bv {

// Calls a widget event handler if one is installed. The handler is copied first, so a handler
// that replaces itself while it runs does not destroy the function being called.
template <class... Args>
void RaiseWidgetEvent(const std::function<void(Args&...)>& handler, Args&... args) noexcept
{
    if (!handler) {
        return;
    }
    const auto call = handler;
    IgnoringAnyError([&] { call(args...); });
}

}  // namespace bv
