#pragma once

#include <QString>
#include <map>
#include <string>

#include "platform/SettingsStore.h"

/// Settings kept by the toolkit in an INI file: by default the user's
/// ~/.config/Zelkat/zelkat.conf (as the desktop's XDG_CONFIG_HOME says).
class SettingsFile : public SettingsStore {
  public:
    /// The user's own settings file.
    SettingsFile();
    /// The settings file at `path` (for tests).
    explicit SettingsFile(QString path);

    Status ReadAll(std::map<std::string, std::string>& values) override;
    Status WriteAll(const std::map<std::string, std::string>& values) override;

  private:
    QString path;
};
