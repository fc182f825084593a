/*
 * Stores a map of settings as the text values of one registry key, converting between the map's
 * UTF-8 and the registry's UTF-16. Reading and writing each open the key for themselves and close
 * it before they return, so no handle outlives a call. A failure of the system comes back as an
 * error that names the key.
 */
#include "platform/windows/RegistrySettingsStore.h"

#include <windows.h>

#include <vector>

#include "platform/SystemError.h"
#include "platform/windows/WideText.h"

namespace {

// The key as an error names it.
std::string KeyName(const std::wstring& key) { return "HKEY_CURRENT_USER\\" + Utf8FromWide(key); }

// The key cannot be read, for the system's reason `status`.
Error Unreadable(const std::wstring& key, LSTATUS status) {
    // The registry functions return their error code, so it is passed in as `status` rather than
    // taken from GetLastError.
    return PlainError(FailureKind::Other, KeyName(key),
                      "レジストリ「" + KeyName(key) + "」を読めません（" +
                          SystemReason(static_cast<int>(status)) + "）");
}

// The key cannot be written, for the system's reason `status`.
Error Unwritable(const std::wstring& key, LSTATUS status) {
    return PlainError(FailureKind::Other, KeyName(key),
                      "レジストリ「" + KeyName(key) + "」に書き込めません（" +
                          SystemReason(static_cast<int>(status)) + "）");
}

}  // namespace

RegistrySettingsStore::RegistrySettingsStore(std::wstring registryKey)
    : key(std::move(registryKey)) {}

// A key that does not exist is success with an empty map. After a failure the map may still hold
// the values read so far.
Status RegistrySettingsStore::ReadAll(std::map<std::string, std::string>& values) {
    values.clear();
    HKEY opened = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened);
    if (status == ERROR_FILE_NOT_FOUND) return Succeeded();  // nothing kept yet
    if (status != ERROR_SUCCESS) return Failure(Unreadable(key, status));
    DWORD count = 0, longestName = 0, longestData = 0;
    status = RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                              &longestName, &longestData, nullptr, nullptr);
    bool allText = true;
    for (DWORD index = 0; status == ERROR_SUCCESS && index < count; ++index) {
        // The longest name is counted without its final null, so a name of 5 characters needs room
        // for 6.
        std::wstring name(longestName + 1, L'\0');
        std::vector<BYTE> data(longestData + sizeof(wchar_t));
        // Both sizes go in as capacity and come back as the length used, so they are set anew for
        // every value.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        status = RegEnumValueW(opened, index, name.data(), &nameLength, nullptr, &type, data.data(),
                               &dataSize);
        if (status != ERROR_SUCCESS) break;
        name.resize(nameLength);
        if (type != REG_SZ) {
            allText = false;  // passed over; the other values still hold
            continue;
        }
        // The size is in bytes and the stored text may or may not end in a null, so the length
        // comes from the size and nulls at the end are dropped.
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()),
                          dataSize / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        values[Utf8FromWide(name)] = Utf8FromWide(text);
    }
    RegCloseKey(opened);
    // Running out of values early, as when one is deleted during the loop, counts as the end of
    // the list.
    if (status != ERROR_SUCCESS && status != ERROR_NO_MORE_ITEMS)
        return Failure(Unreadable(key, status));
    if (!allText)
        return Failure(PlainError(
            FailureKind::Other, KeyName(key),
            "レジストリ「" + KeyName(key) + "」の値のうち、文字列でないものは読めません"));
    return Succeeded();
}

// Values of the key that the map does not name stay as they are. The first failure ends the loop,
// with the values before it already written.
Status RegistrySettingsStore::WriteAll(const std::map<std::string, std::string>& values) {
    HKEY opened = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE,
                                     nullptr, &opened, nullptr);
    if (status != ERROR_SUCCESS) return Failure(Unwritable(key, status));
    for (const auto& [name, value] : values) {
        const std::wstring wideName = WideFromUtf8(name);
        const std::wstring text = WideFromUtf8(value);
        // The size is in bytes and includes the final null: "ab" takes (2 + 1) * 2 = 6.
        status = RegSetValueExW(opened, wideName.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS) break;
    }
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS) return Failure(Unwritable(key, status));
    return Succeeded();
}
