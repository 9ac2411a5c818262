#include "control/res_loader.h"

#include "platform/automation_error.h"
#include "platform/checked_math.h"
#include "resources/string_table.h"

namespace bv {

std::string LoadResString(int32_t stringId)
{
    if (stringId < INT16_MIN || stringId > INT16_MAX) RaisePlatformError(kErrOverflow);
    auto text = StringTableEntry(static_cast<int16_t>(stringId));
    if (!text) RaisePlatformError(kErrResourceNotFound);
    return *text;
}

void RaiseUserError(int32_t errorId, const std::vector<Variant>& params)
{
    std::string text = LoadResString(CheckedSub(errorId, kUserErrorBase));
    for (size_t i = 0; i < params.size(); ++i) {
        // The search is for "%" and the element's number, but only the "%" and one digit are
        // replaced: messages have at most nine placeholders.
        const std::string placeholder = "%" + std::to_string(i + 1);
        const auto at = text.find(placeholder);
        if (at == std::string::npos) continue;
        text = text.substr(0, at) + ToString(params[i]) + text.substr(at + 2);
    }
    throw AutomationError(errorId, kControlErrorSource, text);
}

}  // namespace bv
