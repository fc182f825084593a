/*
 * Loads and stores a flat map of names and values through QSettings in INI format, at a path fixed
 * on construction. Each call builds its own QSettings, so this class holds no settings between
 * calls. Failures come back as a Status whose message names the path and the reason.
 */
#include "qt/SettingsFile.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// The reason a QSettings status gives, for an error text.
std::string Reason(QSettings::Status status) {
    return status == QSettings::FormatError ? "設定ファイルの形式ではありません"
                                            : "アクセスできません";
}

// Whether the file at `path` holds bytes no settings file has: a NUL, or
// text that is not UTF-8.
bool Garbled(const QString& path) {
    QFile file(path);
    // A file that cannot be opened, such as one not yet written, counts as not garbled, so a first
    // read succeeds with an empty map.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0')) return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(bytes);
    return utf8.hasError();
}

}  // namespace

SettingsFile::SettingsFile()
    : path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zelkat/zelkat.conf")) {}

SettingsFile::SettingsFile(QString file) : path(std::move(file)) {}

Status SettingsFile::ReadAll(std::map<std::string, std::string>& values) {
    values.clear();
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError)
        return Failure(PlainError(FailureKind::Other, path.toStdString(),
                                  "設定ファイル「" + path.toStdString() + "」を読めません（" +
                                      Reason(settings.status()) + "）"));
    // Of a damaged file, what reads as settings is kept.
    for (const QString& key : settings.childKeys()) {
        if (!key.isEmpty())
            values[key.toStdString()] = settings.value(key).toString().toStdString();
    }
    // Checked after the loop, so a failure here still leaves the readable entries in values;
    // Garbled looks at the raw bytes as well as the parser's own status.
    if (settings.status() == QSettings::FormatError || Garbled(path))
        return Failure(PlainError(FailureKind::Other, path.toStdString(),
                                  "設定ファイル「" + path.toStdString() + "」の一部を読めません（" +
                                      Reason(QSettings::FormatError) + "）"));
    return Succeeded();
}

Status SettingsFile::WriteAll(const std::map<std::string, std::string>& values) {
    QSettings settings(path, QSettings::IniFormat);
    // Drops the keys already in the file, so names absent from values disappear from it.
    settings.clear();
    for (const auto& [name, value] : values)
        settings.setValue(QString::fromStdString(name), QString::fromStdString(value));
    // Writes now rather than in the destructor, so that status() can report a failed write.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return Failure(PlainError(FailureKind::Other, path.toStdString(),
                                  "設定ファイル「" + path.toStdString() + "」に書き込めません（" +
                                      Reason(settings.status()) + "）"));
    return Succeeded();
}
