// A registry store of our own: keys with named values, kept in one file (the user's data
// directory, or the path in BROOKVALE_REGISTRY), with the few calls the library and its hosts make.
// A call outside a RegistryOperation is an operation of its own: it reads the file as it is now,
// and a change writes it back at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace bv {

using HKEY = intptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = static_cast<HKEY>(0x80000000u);
inline constexpr HKEY HKEY_CURRENT_USER = static_cast<HKEY>(0x80000001u);
inline constexpr HKEY HKEY_LOCAL_MACHINE = static_cast<HKEY>(0x80000002u);

inline constexpr int32_t ERROR_SUCCESS = 0;
inline constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr int32_t ERROR_MORE_DATA = 234;

inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_DWORD = 4;

// The file that the calls use: BROOKVALE_REGISTRY when set, else registry.json in the user's
// data directory. Tests and hosts point it elsewhere with SetRegistryPath.
BV_EXPORT std::string RegistryPath();
BV_EXPORT void SetRegistryPath(const std::string& path);

// Key paths use backslashes; names match without regard to case.
BV_EXPORT int32_t RegOpenKeyExA(HKEY root, const std::string& subKey, uint32_t options, uint32_t access, HKEY* result);
BV_EXPORT int32_t RegCreateKeyExA(HKEY root, const std::string& subKey, HKEY* result);
// data receives at most *size bytes; *size is set to the value's size (a string's with its zero).
BV_EXPORT int32_t RegQueryValueExA(HKEY key, const std::string& valueName, uint32_t* type, uint8_t* data,
                                   uint32_t* size);
BV_EXPORT int32_t RegSetValueExA(HKEY key, const std::string& valueName, uint32_t type, const uint8_t* data,
                                 uint32_t size);
BV_EXPORT int32_t RegCloseKey(HKEY key);
// Removes the key and everything below it; ERROR_FILE_NOT_FOUND when there is no such key.
BV_EXPORT int32_t RegDeleteTreeA(HKEY root, const std::string& subKey);

// One whole operation on the store (a registration, say): the store is read once, when it
// begins, and the calls made in this process while it is open work on what was read; Commit
// writes all their changes at once, to a temporary file renamed over the store. From beginning
// to end it holds an exclusive advisory lock (flock on the file "<store>.lock"), which every
// change to the store takes, so two processes changing it at once lose nothing. A temporary file
// that a writer killed halfway left beside the store is removed when the lock is next taken. A
// store that exists but cannot be read makes every call fail and is never written. An operation
// begun while another is open joins it; only the outermost one's Commit writes.
class BV_EXPORT RegistryOperation {
public:
    RegistryOperation();
    ~RegistryOperation();  // changes not committed are dropped
    RegistryOperation(const RegistryOperation&) = delete;
    RegistryOperation& operator=(const RegistryOperation&) = delete;

    // ERROR_SUCCESS, or ERROR_ACCESS_DENIED when the store could not be read or locked.
    int32_t Status() const;
    // Writes the changes, if there are any, whole or not at all: on any failure (a full disk, say)
    // the store stays as it was and RegistryLastError says why. A store that did not parse is first
    // copied aside, to "<store>.corrupt", or "<store>.corrupt.2" and on when that name is taken; a
    // copy that fails leaves nothing and the store is not written.
    int32_t Commit();

private:
    bool m_isOutermost;
};

// Why the last failing call or operation of this process failed, naming the file; empty once an
// operation has begun without trouble.
BV_EXPORT std::string RegistryLastError();

// The store's text as the calls read it: true when it is a store; false, and why in *problem,
// when it would be read as empty and copied aside by the next change. For checking on its own.
BV_EXPORT bool ParseRegistryText(std::string_view text, std::string* problem = nullptr);

// Conveniences over the calls above.
BV_EXPORT bool RegWriteString(HKEY root, const std::string& subKey, const std::string& valueName,
                              const std::string& value);
BV_EXPORT bool RegReadString(HKEY root, const std::string& subKey, const std::string& valueName, std::string* value);

}  // namespace bv
