#pragma once

#include <map>
#include <string>

#include "platform/SettingsStore.h"

/// Settings kept as text values of one key of the current user's registry
/// (REG_SZ, UTF-16).
class RegistrySettingsStore : public SettingsStore {
  public:
    /// `key` below HKEY_CURRENT_USER; the program's own is Software\Zelkat.
    explicit RegistrySettingsStore(std::wstring key = L"Software\\Zelkat");

    Status ReadAll(std::map<std::string, std::string>& values) override;
    Status WriteAll(const std::map<std::string, std::string>& values) override;

  private:
    std::wstring key;
};
