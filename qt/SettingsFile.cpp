#include "qt/SettingsFile.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

// The reason a QSettings status gives, for an error text.
std::string Reason(QSettings::Status status) {
    return status == QSettings::FormatError ? "not a settings file" : "no access";
}

}  // namespace

SettingsFile::SettingsFile()
    : path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zelkat/zelkat.conf")) {}

SettingsFile::SettingsFile(QString file) : path(std::move(file)) {}

Status SettingsFile::ReadAll(std::map<std::string, std::string>& values) {
    values.clear();
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return Failure(PlainError(
            FailureKind::Other, path.toStdString(),
            "cannot read settings " + path.toStdString() + ": " + Reason(settings.status())));
    for (const QString& key : settings.childKeys()) {
        if (!key.isEmpty())
            values[key.toStdString()] = settings.value(key).toString().toStdString();
    }
    return Succeeded();
}

Status SettingsFile::WriteAll(const std::map<std::string, std::string>& values) {
    QSettings settings(path, QSettings::IniFormat);
    settings.clear();
    for (const auto& [name, value] : values)
        settings.setValue(QString::fromStdString(name), QString::fromStdString(value));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return Failure(PlainError(
            FailureKind::Other, path.toStdString(),
            "cannot keep settings " + path.toStdString() + ": " + Reason(settings.status())));
    return Succeeded();
}
