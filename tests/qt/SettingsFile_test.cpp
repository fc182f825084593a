// The settings file the Qt window keeps its choices in.
#include "qt/SettingsFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include "support/TestSupport.h"
#include "window/KeptSettings.h"

// Sends settings through KeepSettings and LoadKeptSettings over real files in temporary folders:
// one sound, some damaged, one that cannot be written. KeepSettings returns one message, empty on
// success; LoadKeptSettings fills the settings it is given and returns a list of problems, empty
// when all could be read. The tests share no state, as each has its own folder, store and
// settings.
class SettingsFileTest : public QObject {
    Q_OBJECT

  private slots:
    void choicesSurviveANewStoreOnTheSameFile() {
        QTemporaryDir dir;
        // The folder Zelkat does not exist yet in the new temporary folder, so keeping the
        // settings works only if it is made on the way.
        const QString file = dir.filePath(QStringLiteral("Zelkat/zelkat.conf"));
        ContentsSettings chosen;
        chosen.excludePatterns = {".git", "写真*", "[#@]*"};
        chosen.leaveOutHidden = true;
        chosen.order = ListingOrder{NameSort::Natural, true};
        chosen.charset = PageCharset::Utf8;
        chosen.form = PageForm::Modern;
        {
            // The block ends this store before the next one opens the file, so the values checked
            // below cannot come from the first object.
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
        // The text begins with a zero byte, so its length is taken with sizeof, less one for the
        // terminator; read as a plain C string it would be empty.
        static const char kGarbage[] = "\x00\xff\xfe garbage [[[\n=\n";
        // Each gives one message in Japanese, naming the choice as the
        // settings window does; what could be read holds.
        const struct {
            const char* what;
            std::string bytes;
            const char* says;
            PageForm form;
        } cases[] = {
            {"a value that is no choice", "[General]\ncharset=latin1\npage=modern\n",
             "「文字コード」", PageForm::Modern},
            {"no settings at all", std::string(kGarbage, sizeof kGarbage - 1), "読めません",
             PageForm::Classic},
            {"garbage after a setting",
             "[General]\npage=modern\n" + std::string(kGarbage, sizeof kGarbage - 1), "読めません",
             PageForm::Modern},
        };
        for (const auto& c : cases) {
            QFile::remove(file);
            {
                // The block closes the file, and so flushes it, before the store reads it.
                QFile out(file);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
            }
            SettingsFile store(file);
            ContentsSettings restored;
            const std::vector<std::string> problems = LoadKeptSettings(store, restored);
            QCOMPARE(problems.size(), std::size_t(1));
            QVERIFY2(problems[0].find(c.says) != std::string::npos, problems[0].c_str());
            QVERIFY2(problems[0].find("charset") == std::string::npos, problems[0].c_str());
            QVERIFY2(problems[0].find("cannot") == std::string::npos, problems[0].c_str());
            // ShiftJis is the default: the first case has an unknown charset, the other two have
            // none.
            QCOMPARE(restored.charset, PageCharset::ShiftJis);
            QCOMPARE(restored.form, c.form);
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
        QVERIFY2(message.find("書き込めません") != std::string::npos, message.c_str());
        ContentsSettings restored;
        // Loading from the folder fails as well, with one problem and no exception.
        QCOMPARE(LoadKeptSettings(store, restored).size(), std::size_t(1));
    }
};

QTEST_MAIN(SettingsFileTest)
#include "SettingsFile_test.moc"
