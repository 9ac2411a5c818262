// The one exception type of the core: an automation error with number, source and description.
// The dispatch layer turns it into an error result; host callbacks catch it and report nothing.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/export.h"

namespace bv {

// Numbers of the platform's own errors that the control can raise.
inline constexpr int32_t kErrInvalidCall = 5;
inline constexpr int32_t kErrOverflow = 6;
inline constexpr int32_t kErrSubscriptOutOfRange = 9;
inline constexpr int32_t kErrTypeMismatch = 13;
inline constexpr int32_t kErrOutOfStackSpace = 28;
inline constexpr int32_t kErrObjectNotSet = 91;
inline constexpr int32_t kErrResourceNotFound = 326;
inline constexpr int32_t kErrInvalidPropertyValue = 380;

class BV_EXPORT AutomationError : public std::runtime_error {
public:
    AutomationError(int32_t number, std::string source, std::string description);

    int32_t Number() const { return m_number; }
    const std::string& Source() const { return m_source; }
    const std::string& Description() const { return m_description; }

private:
    int32_t m_number;
    std::string m_source;
    std::string m_description;
};

// The source given to the platform's own errors.
inline constexpr const char* kPlatformSource = "Brookvale";

// Raises one of the platform errors above with its standard text.
[[noreturn]] BV_EXPORT void RaisePlatformError(int32_t number);

// The text that accompanies a platform error number.
std::string PlatformErrorText(int32_t number);

}  // namespace bv
