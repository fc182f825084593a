// The three windows' forms as tables: each a form that a toolkit can make
// as it is, whatever rows are added to it.
#include "window/FormTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "window/SettingsForm.h"
#include "window/VersionForm.h"
#include "window/WindowForm.h"

namespace {

using FormTable::ControlKind;
using FormTable::Row;

// One window's form reduced to plain row numbers, so that the same checks can run over forms whose
// controls are different enum types. The index of a row is its control's enum value, and tabOrder
// and Row::group count in the same way.
struct Form {
    const char* what;
    std::vector<Row> rows;
    std::vector<int> tabOrder;  ///< by row
    int clientWidth, clientHeight;
};

// The rows of a form whose controls are `Control`, by `specOf`, and its tab order.
template <typename Control, typename SpecOf>
Form FormOf(const char* what, int count, SpecOf specOf, const std::vector<Control>& tabOrder,
            int width, int height) {
    // The values follow the order of Form's members, so a member added there needs its place here
    // too.
    Form form{what, {}, {}, width, height};
    // The cast needs a control enum that runs from 0 to count - 1 without gaps. Adding the rows in
    // that order makes row i belong to control i, which every lookup by index below relies on.
    for (int index = 0; index < count; ++index)
        form.rows.push_back(specOf(static_cast<Control>(index)));
    for (Control control : tabOrder) form.tabOrder.push_back(static_cast<int>(control));
    return form;
}

std::vector<Form> Forms() {
    return {
        FormOf("main", WindowForm::kControlCount, WindowForm::SpecOf, WindowForm::TabOrder(),
               WindowForm::kClientWidth, WindowForm::kClientHeight),
        FormOf("settings", SettingsForm::kControlCount, SettingsForm::SpecOf,
               SettingsForm::TabOrder(), SettingsForm::kClientWidth, SettingsForm::kClientHeight),
        FormOf("version", VersionForm::kControlCount, VersionForm::SpecOf, VersionForm::TabOrder(),
               VersionForm::kClientWidth, VersionForm::kClientHeight)};
}

// Touching edges count as inside: with an outer right edge of 100, an inner one of 100 passes and
// 101 fails.
bool Inside(const FormTable::Rect& inner, const FormTable::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

TEST(FormTable, MnemonicIsTheCharacterInBracketsAfterTheAmpersand) {
    // A key needs the bracket, the ampersand, exactly one character and the closing bracket: "(&)"
    // has no character, "(&AB)" has two and "a(&B" is never closed. A key of 0 means that there is
    // no mnemonic.
    const struct {
        const char* text;
        char key;
    } cases[] = {
        {"HTMLファイルのみを目次化(&F)", 'F'},
        {"HTML5(&5)", '5'},
        {"設定(&O)...", 'O'},
        {"OK", 0},
        {"", 0},
        {"(&)", 0},
        {"(&AB)", 0},
        {"a(&B", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormTable::Mnemonic(c.text), c.key);
    }
    EXPECT_EQ(FormTable::WithoutMnemonic("UTF-8(&U)"), "UTF-8");
    // The mark is cut out of the middle, and the text after it stays.
    EXPECT_EQ(FormTable::WithoutMnemonic("除外する名前(&E)　1行に1つ"), "除外する名前　1行に1つ");
    EXPECT_EQ(FormTable::WithoutMnemonic("a(&B"), "a(&B");
}

TEST(FormTable, NothingButItsItemsSitsOnAGroupsFrame) {
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.what);
        for (int index = 0; index < static_cast<int>(form.rows.size()); ++index) {
            const FormTable::Rect frame = form.rows[index].place;
            if (form.rows[index].kind != ControlKind::GroupBox) continue;
            for (const Row& row : form.rows) {
                SCOPED_TRACE(row.name);
                // Comparing addresses works because row refers into form.rows itself. The group's
                // own items are passed over here; the radio button test checks that they lie
                // within it.
                if (&row == &form.rows[index] || row.group == index) continue;
                // The main window's separator box is drawn over its group on purpose.
                if (Inside(row.place, frame)) continue;
                // Two rectangles are apart if, on either axis, one ends at or before the start of
                // the other. A row whose bottom is 40 clears a frame whose top is 40; with a
                // bottom of 41 it has to clear the frame sideways.
                const bool apart = row.place.Right() <= frame.x || frame.Right() <= row.place.x ||
                                   row.place.Bottom() <= frame.y || frame.Bottom() <= row.place.y;
                EXPECT_TRUE(apart);
            }
        }
    }
}

TEST(FormTable, EveryFormHasNamedControlsInsideItAndDistinctMnemonics) {
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.what);
        const FormTable::Rect client = {0, 0, form.clientWidth, form.clientHeight};
        // Both sets start empty for each form, since names and keys have to be distinct only
        // within one window.
        std::set<std::string> names;
        std::set<char> keys;
        int defaults = 0;
        for (const Row& row : form.rows) {
            SCOPED_TRACE(row.name);
            EXPECT_TRUE(names.insert(row.name).second) << "a name used twice";
            EXPECT_TRUE(Inside(row.place, client));
            // A key of 0 makes the condition false; otherwise the second text without a mnemonic
            // would count as a duplicate.
            if (const char key = FormTable::Mnemonic(row.text)) {
                EXPECT_TRUE(keys.insert(key).second) << "Alt+" << key << " twice";
            }
            // What assistive technology hears has no mnemonic marks.
            EXPECT_EQ(std::string(row.accessibleName).find('&'), std::string::npos);
            defaults += row.isDefault;
            EXPECT_TRUE(!row.isDefault || row.kind == ControlKind::Button);
        }
        // A form may do without a default button.
        EXPECT_LE(defaults, 1);
    }
}

TEST(FormTable, EveryRadioButtonIsInAGroupWhoseFirstItemIsItsOneTabStop) {
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.what);
        // Counts the radio buttons met so far, indexed by the row number of their group.
        std::vector<int> itemsSeen(form.rows.size(), 0);
        for (const Row& row : form.rows) {
            SCOPED_TRACE(row.name);
            if (row.kind != ControlKind::RadioButton) {
                EXPECT_EQ(row.group, FormTable::kNoGroup);
                continue;
            }
            // These two must be ASSERTs: they leave the test before a bad group number is used as
            // an index below.
            ASSERT_GE(row.group, 0);
            ASSERT_LT(row.group, static_cast<int>(form.rows.size()));
            const Row& group = form.rows[row.group];
            EXPECT_EQ(group.kind, ControlKind::GroupBox);
            EXPECT_TRUE(Inside(row.place, group.place));
            // The count is compared before it goes up: the first item of a group in row order sees
            // 0 and must be a tab stop, the second sees 1 and must not be.
            EXPECT_EQ(row.tabStop, itemsSeen[row.group]++ == 0);
        }
    }
}

TEST(FormTable, TabGoesThroughEveryTabStopOnceAndThroughNothingElse) {
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.what);
        // Sorting a copy brings equal entries together for adjacent_find. The order of the stops
        // itself is not checked.
        std::vector<int> sorted = form.tabOrder;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        for (int index = 0; index < static_cast<int>(form.rows.size()); ++index) {
            const Row& row = form.rows[index];
            SCOPED_TRACE(row.name);
            const bool listed = std::count(sorted.begin(), sorted.end(), index) == 1;
            // A group's other items may stand after its first, as one stop.
            if (row.tabStop) {
                EXPECT_TRUE(listed);
            } else if (listed) {
                EXPECT_EQ(row.kind, ControlKind::RadioButton);
            }
        }
    }
}

}  // namespace
