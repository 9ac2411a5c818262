// GUID text and the interface identifiers of the ABI itself. The values were drawn at random once
// and never change: hosts compare them byte for byte.
#include "host/automation.h"

#include <cstdio>

#include "platform/automation_error.h"

namespace bv {

const IID IID_NULL = {};
const IID IID_IUnknown = {0x8C8DC4CC, 0xDCD2, 0x4618, {0x9C, 0x55, 0x05, 0x7F, 0x1C, 0xDF, 0xE9, 0x07}};
const IID IID_IDispatch = {0xD5BDA945, 0x0462, 0x4F22, {0x8C, 0x14, 0x71, 0xCF, 0xE9, 0x1E, 0x29, 0xE1}};
const IID IID_IClassFactory = {0x514A8FE2, 0xCF14, 0x453E, {0xAC, 0x8E, 0x6F, 0x3B, 0x85, 0x89, 0x63, 0x96}};
const IID IID_ISitedObject = {0x1BCCDAEA, 0xE377, 0x4A21, {0x9C, 0x8E, 0xC9, 0x96, 0x0E, 0xFF, 0x41, 0x58}};
const IID IID_IConnectionPoint = {0x602BD8AC, 0x6701, 0x4608, {0x92, 0xC7, 0xD6, 0x0E, 0x6A, 0x64, 0xDE, 0x80}};

ExcepInfo ExcepInfoOf(const AutomationError& raised)
{
    return ExcepInfo{raised.Number(), raised.Source(), raised.Description()};
}

HRESULT ResultOf(const AutomationError& raised, ExcepInfo* error)
{
    if (error) *error = ExcepInfoOf(raised);
    return ErrorResultOf(raised.Number());
}

std::string GuidToString(const GUID& guid)
{
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `digits` hex digits at `at`, or false when one of them is not a hex digit.
bool ReadHex(const std::string& text, size_t at, size_t digits, uint32_t& value)
{
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[at + i]);
        if (digit < 0) return false;
        value = value << 4 | uint32_t(digit);
    }
    return true;
}

}  // namespace

bool GuidFromString(const std::string& text, GUID* guid)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: braces and dashes exactly where they stand.
    if (guid == nullptr || text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return false;
    GUID parsed;
    uint32_t part = 0;
    if (!ReadHex(text, 1, 8, part)) return false;
    parsed.Data1 = part;
    if (!ReadHex(text, 10, 4, part)) return false;
    parsed.Data2 = uint16_t(part);
    if (!ReadHex(text, 15, 4, part)) return false;
    parsed.Data3 = uint16_t(part);
    constexpr size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; ++i) {
        if (!ReadHex(text, kByteAt[i], 2, part)) return false;
        parsed.Data4[i] = uint8_t(part);
    }
    *guid = parsed;
    return true;
}

}  // namespace bv
