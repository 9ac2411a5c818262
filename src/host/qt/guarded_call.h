// The container calls into control code from Qt's event loop, which an exception must never
// cross: every such call goes through GuardedCall, which swallows whatever the control throws.
#pragma once

#include <functional>

namespace bv {

template <class Call>
void GuardedCall(Call&& call) noexcept
{
    try {
        call();
    } catch (...) {
        // Host callbacks report nothing to the host.
    }
}

// Calls a widget event handler if one is installed. The handler is copied first, so a handler
// that replaces itself while it runs does not destroy the function being called.
template <class... Args>
void RaiseWidgetEvent(const std::function<void(Args&...)>& handler, Args&... args) noexcept
{
    if (!handler) {
        return;
    }
    const auto call = handler;
    GuardedCall([&] { call(args...); });
}

}  // namespace bv
