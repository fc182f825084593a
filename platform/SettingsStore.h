#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/Result.h"

/// Named text values kept between runs of the program, in the system's own
/// place for them: the registry under HKEY_CURRENT_USER\Software\Zelkat on
/// Windows, the toolkit's settings file under ~/.config elsewhere.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    /// Reads every kept value into `values` (name -> text). A store never
    /// written reads as empty. Fails, with an error naming the store and
    /// the reason, when it is there but cannot be read.
    virtual Status ReadAll(std::map<std::string, std::string>& values) = 0;
    /// Keeps `values`, in place of those kept before. Fails, with an error
    /// naming the store and the reason, when they cannot be kept.
    virtual Status WriteAll(const std::map<std::string, std::string>& values) = 0;
};

/// Keeps values in memory only: for tests, and where a system keeps none.
class MemorySettingsStore : public SettingsStore {
  public:
    Status ReadAll(std::map<std::string, std::string>& values) override {
        values = kept;
        return Succeeded();
    }
    Status WriteAll(const std::map<std::string, std::string>& values) override {
        kept = values;
        return Succeeded();
    }

    std::map<std::string, std::string> kept;
};
