// The JavaScript that defines a script's globals: a function of the native helpers and the
// script's arguments that returns the factories the native side calls back.
#pragma once

namespace bv::bvhost {

extern const char* const kPrelude;

}  // namespace bv::bvhost
