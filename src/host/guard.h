// The one guard of the host callbacks and of the steps that must not stop the ones after them.
#pragma once

namespace bv {

// Catches everything: host callbacks report nothing to the host, and no exception may cross the
// container's event loop.
template <typename Body>
void IgnoringAnyError(Body&& body) noexcept
{
    try {
        body();
    } catch (...) {
    }
}

}  // namespace bv
