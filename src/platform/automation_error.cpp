/*
 * Turns an error number into a thrown AutomationError, pairing it with the text PlatformErrorText
 * finds and the platform's source name.
 */
#include "platform/automation_error.h"

namespace bv {

// The base class is initialised first and copies description for what(), so the parameter may be
// moved into m_description only afterwards.
AutomationError::AutomationError(int32_t number, std::string source, std::string description)
    : std::runtime_error(description),
      m_number(number),
      m_source(std::move(source)),
      m_description(std::move(description))
{
}

std::string PlatformErrorText(int32_t number)
{
    switch (number) {
    case kErrInvalidCall:
        return "The argument is outside the range this operation accepts.";
    case kErrOverflow:
        return "The number is too large or too small for its type.";
    case kErrSubscriptOutOfRange:
        return "The index is outside the range of the list.";
    case kErrTypeMismatch:
        return "The value cannot be converted to the type required.";
    case kErrOutOfStackSpace:
        return "Too many changes are nested inside event handlers; this one was refused.";
    case kErrObjectNotSet:
        return "The object reference is not set.";
    case kErrResourceNotFound:
        return "No resource with that identifier exists.";
    case kErrInvalidPropertyValue:
        return "The value is not valid for this property.";
    }
    // Any number without a case above ends here, so RaisePlatformError still throws with that
    // number and this general text.
    return "Unknown error.";
}

void RaisePlatformError(int32_t number)
{
    throw AutomationError(number, kPlatformSource, PlatformErrorText(number));
}

}  // namespace bv
