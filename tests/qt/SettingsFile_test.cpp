// The settings file the Qt window keeps its choices in.
#include "qt/SettingsFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include "support/TestSupport.h"
#include "window/KeptSettings.h"

class SettingsFileTest : public QObject {
    Q_OBJECT

  private slots:
    void choicesSurviveANewStoreOnTheSameFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Zelkat/zelkat.conf"));
        ContentsSettings chosen;
        chosen.excludePatterns = {".git", "写真*", "[#@]*"};
        chosen.leaveOutHidden = true;
        chosen.order = ListingOrder{NameSort::Natural, true};
        chosen.charset = PageCharset::Utf8;
        chosen.form = PageForm::Modern;
        {
            SettingsFile store(file);
            QCOMPARE(KeepSettings(store, chosen), std::string());
        }
        SettingsFile again(file);
        ContentsSettings restored;
        QVERIFY(LoadKeptSettings(again, restored).empty());
        QCOMPARE(restored.excludePatterns, chosen.excludePatterns);
        QCOMPARE(restored.leaveOutHidden, true);
        QCOMPARE(restored.order.names, NameSort::Natural);
        QCOMPARE(restored.order.foldersFirst, true);
        QCOMPARE(restored.charset, PageCharset::Utf8);
        QCOMPARE(restored.form, PageForm::Modern);
    }

    void aBrokenFileGivesTheDefaultsAndAMessage() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("zelkat.conf"));
        static const char kGarbage[] = "\x00\xff\xfe garbage [[[\n=\n";
        const struct {
            const char* what;
            std::string bytes;
            bool saysSo;  // a message; bytes that name no choice at all are passed over
        } cases[] = {
            {"a value that is no choice", "[General]\ncharset=latin1\npage=modern\n", true},
            {"no settings at all", std::string(kGarbage, sizeof kGarbage - 1), false},
        };
        for (const auto& c : cases) {
            QFile::remove(file);
            {
                QFile out(file);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
            }
            SettingsFile store(file);
            ContentsSettings restored;
            const std::vector<std::string> problems = LoadKeptSettings(store, restored);
            QCOMPARE(!problems.empty(), c.saysSo);
            QCOMPARE(restored.charset, PageCharset::ShiftJis);
            QCOMPARE(restored.excludePatterns, std::vector<std::string>());
        }
    }

    void aFileThatCannotBeWrittenSaysSo() {
        QTemporaryDir dir;
        // A folder where the file should be: nothing can be written there.
        const QString file = dir.filePath(QStringLiteral("zelkat.conf"));
        QVERIFY(QDir().mkpath(file));
        SettingsFile store(file);
        const std::string message = KeepSettings(store, ContentsSettings());
        QVERIFY2(message.find("zelkat.conf") != std::string::npos, message.c_str());
        ContentsSettings restored;
        QCOMPARE(LoadKeptSettings(store, restored).size(), std::size_t(1));
    }
};

QTEST_MAIN(SettingsFileTest)
#include "SettingsFile_test.moc"
