// Host callbacks and guarded steps report nothing: any error ends the step silently.
#pragma once

namespace bv {

template <typename Body>
void Guarded(Body&& body)
{
    try {
        body();
    } catch (...) {
    }
}

}  // namespace bv
