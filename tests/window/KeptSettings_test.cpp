/*
 * Checks that settings survive the way into a store of named texts and back. KeepSettings writes
 * them and returns an empty string on success; LoadKeptSettings fills the caller's settings and
 * returns its messages, none if all went well. The tests run this pair over a store in memory,
 * then over one spoilt value at a time, and last over stores that fail wholly or halfway, to see
 * which defaults remain and what is said.
 */
#include "window/KeptSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/SettingsStore.h"

namespace {

// A store that cannot be read or written, as a broken or locked one.
class BrokenStore : public SettingsStore {
  public:
    // Only text for the error messages; nothing here opens it.
    static constexpr const char* kFile = "/home/u/.config/Zelkat/zelkat.conf";

    Status ReadAll(std::map<std::string, std::string>&) override {
        return Failure(PlainError(FailureKind::Other, kFile,
                                  std::string("cannot read settings ") + kFile + ": format error"));
    }
    Status WriteAll(const std::map<std::string, std::string>&) override {
        return Failure(PlainError(FailureKind::Other, kFile,
                                  std::string("cannot keep settings ") + kFile + ": read-only"));
    }
};

// A damaged store: it reads some values and fails on the rest.
class PartlyReadStore : public SettingsStore {
  public:
    // Fills the map before it fails, so the caller gets usable values together with an error.
    // "order" is not among them, and its default has to remain.
    Status ReadAll(std::map<std::string, std::string>& values) override {
        values = {{"charset", "utf-8"}, {"page", "modern"}};
        return Failure(PlainError(FailureKind::Other, "HKEY_CURRENT_USER\\Software\\Zelkat",
                                  "値「order」は文字列ではありません"));
    }
    Status WriteAll(const std::map<std::string, std::string>&) override { return Succeeded(); }
};

// Each field set here differs from its default, so a value lost on the way shows up as a
// difference. A newly kept setting needs a value here and a line in ExpectSameChoices.
ContentsSettings Chosen() {
    ContentsSettings settings;
    settings.excludePatterns = {".git", "node_modules", "[#@]*"};
    settings.leaveOutHidden = true;
    settings.order = ListingOrder{NameSort::Natural, true};
    settings.charset = PageCharset::Utf8;
    settings.form = PageForm::Modern;
    settings.strict = true;
    return settings;
}

// Compares the kept fields only. The layout and the separator text are left out, because a load
// does not bring them back.
void ExpectSameChoices(const ContentsSettings& a, const ContentsSettings& b) {
    EXPECT_EQ(a.excludePatterns, b.excludePatterns);
    EXPECT_EQ(a.leaveOutHidden, b.leaveOutHidden);
    EXPECT_EQ(a.order.names, b.order.names);
    EXPECT_EQ(a.order.foldersFirst, b.order.foldersFirst);
    EXPECT_EQ(a.charset, b.charset);
    EXPECT_EQ(a.form, b.form);
    EXPECT_EQ(a.strict, b.strict);
}

TEST(KeptSettings, ChoicesKeptAreTheChoicesRestored) {
    MemorySettingsStore store;
    ContentsSettings restored;
    EXPECT_TRUE(LoadKeptSettings(store, restored).empty());  // nothing kept: the defaults
    ExpectSameChoices(restored, ContentsSettings());

    ContentsSettings chosen = Chosen();
    chosen.layout = Layout::Horizontal;  // the main window's own settings are not kept
    chosen.separatorText = " | ";
    EXPECT_EQ(KeepSettings(store, chosen), "");
    EXPECT_TRUE(LoadKeptSettings(store, restored).empty());
    ExpectSameChoices(restored, chosen);
    // chosen had Horizontal and " | ", so these defaults show that neither value passed through
    // the store.
    EXPECT_EQ(restored.layout, Layout::VerticalFlat);
    EXPECT_EQ(restored.separatorText, "");

    // And back to the defaults, an empty list of patterns included.
    EXPECT_EQ(KeepSettings(store, ContentsSettings()), "");
    // restored still holds the choices of the load before. The comparison passes only if this load
    // replaces each of them, the three patterns by an empty list too.
    EXPECT_TRUE(LoadKeptSettings(store, restored).empty());
    ExpectSameChoices(restored, ContentsSettings());
}

TEST(KeptSettings, AValueThatCannotBeReadKeepsItsDefaultAndSaysSo) {
    // The message names the choice as the settings window does.
    const struct {
        // name is the key in the store, value the text put under it, and words the label that the
        // message must contain.
        const char* name;
        const char* value;
        const char* words;
    } cases[] = {
        {"charset", "latin1", "「文字コード」"},
        {"page", "", "「ページの形式」"},
        {"order", "size", "「並び順」"},
        {"noHidden", "yes", "「隠しファイル・フォルダを除外する」"},
        {"foldersFirst", "1", "「フォルダを先に並べる」"},
        {"exclude", "ok\na/b", "「除外する名前」"},
        {"strict", "on", "「読めないものがあれば目次を作らない」"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        // All the choices are kept in good form first and then a single one is spoilt, so the one
        // expected problem can only come from that one.
        ASSERT_EQ(KeepSettings(store, Chosen()), "");
        store.kept[c.name] = c.value;
        ContentsSettings restored;
        const std::vector<std::string> problems = LoadKeptSettings(store, restored);
        // An ASSERT, because problems[0] is read next and an empty list has no such element.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.words), std::string::npos) << problems[0];
        // The store's own key must not reach the user.
        EXPECT_EQ(problems[0].find(c.name), std::string::npos) << problems[0];
        // The other choices still come back.
        ContentsSettings expected = Chosen();
        // Chosen() has Utf8 here, so ShiftJis proves that the default was used and not the value
        // kept before. The lines below do the same for the other names.
        if (std::string(c.name) == "charset") expected.charset = PageCharset::ShiftJis;
        if (std::string(c.name) == "page") expected.form = PageForm::Classic;
        if (std::string(c.name) == "order") expected.order.names = NameSort::Ntfs;
        if (std::string(c.name) == "noHidden") expected.leaveOutHidden = false;
        if (std::string(c.name) == "foldersFirst") expected.order.foldersFirst = false;
        // The list is judged line by line: "ok\na/b" gives the patterns "ok" and "a/b", and only
        // the second is dropped, with one message. The default does not replace the whole list.
        if (std::string(c.name) == "exclude") expected.excludePatterns = {"ok"};
        if (std::string(c.name) == "strict") expected.strict = false;
        ExpectSameChoices(restored, expected);
    }
}

TEST(KeptSettings, AStoreThatCannotBeReadOrWrittenGivesTheDefaultsAndAMessage) {
    BrokenStore store;
    ContentsSettings restored;
    const std::vector<std::string> problems = LoadKeptSettings(store, restored);
    // One message for the whole failed read, not one for each setting that is missing.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("format error"), std::string::npos) << problems[0];
    ExpectSameChoices(restored, ContentsSettings());
    // A failed write comes back as text that holds the store's own reason.
    const std::string notKept = KeepSettings(store, Chosen());
    EXPECT_NE(notKept.find("read-only"), std::string::npos) << notKept;
}

TEST(KeptSettings, ADamagedStoreKeepsWhatCouldBeReadWithOneMessage) {
    PartlyReadStore store;
    ContentsSettings restored;
    const std::vector<std::string> problems = LoadKeptSettings(store, restored);
    // The missing "order" adds no second message to the store's error.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("文字列ではありません"), std::string::npos) << problems[0];
    EXPECT_EQ(restored.charset, PageCharset::Utf8);
    EXPECT_EQ(restored.form, PageForm::Modern);
    // Never delivered by the store, so this is the default beside two values that were read.
    EXPECT_EQ(restored.order.names, NameSort::Ntfs);
}

}  // namespace
