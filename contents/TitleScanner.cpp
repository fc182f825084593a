/*
 * Runs the bytes of an HTML page through a small tokenizer to pick out the text of the first title
 * and, as a fallback, of the first h1-h3 heading. Feed skips long runs with memchr and hands the
 * bytes that can change the state to Step; Step assembles tags and passes whole ones to EmitTag,
 * which keeps track of drawings, templates, headings and raw text elements. Progress lives in the
 * members, so a page may be split between Feed calls at any byte. Call Start before a page and
 * Finish after its last piece, as an open title may still have text held back.
 */
#include "contents/TitleScanner.h"

#include <algorithm>
#include <cstring>

namespace {

// The five characters HTML counts as whitespace. 0x0B is not among them, so std::isspace would not
// do here.
bool IsSpace(unsigned char c) {
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Changes ASCII letters only, whatever the locale: 'T' (84) becomes 't' (116), while a byte of
// 0x80 or above passes through as it is.
char Lower(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// Tag names are only compared with short ones: a longer name is kept cut.
constexpr std::size_t kNameLimit = 16;

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return name == n; });
}
// Expects a name already in lower case, as tagName is kept.
bool IsHeading(std::string_view name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

}  // namespace

// Every member is reset: a page can end inside a tag, a comment or a drawing, and whatever stayed
// set would change how the next page is read.
void TitleScanner::Start() {
    state = State::Data;
    tagName.clear();
    markup.clear();
    rawTextName.clear();
    heldBack.clear();
    endTag = selfClosing = inTitle = inHeading = false;
    foreignDepth = templateDepth = 0;
    titleFound = titleDone = titleHasText = headingFound = headingDone = false;
    title.clear();
    heading.clear();
}

// A title with text settles the page at once. A blank one does not: reading goes on until the
// first heading is complete. A finished heading alone is not enough either, since a title may
// still follow it.
bool TitleScanner::Decided() const { return titleDone && (titleHasText || headingDone); }

// Reached from the title's end tag or from the size limit. Clearing inTitle keeps later raw text
// out of the title. References are not decoded for the blank test, so a title of just "&nbsp;"
// counts as having text.
void TitleScanner::EndTitle() {
    inTitle = false;
    titleDone = true;
    titleHasText = std::any_of(title.begin(), title.end(),
                               [](char c) { return !IsSpace(static_cast<unsigned char>(c)); });
}

// Cuts by bytes, so the last character kept may be incomplete. With 65530 bytes held, a run of 20
// adds 6 and ends the title; the state stays RawText, so the real end tag is still looked for if
// reading goes on.
void TitleScanner::TitleText(std::string_view text) {
    if (title.size() >= kTextLimit) return;
    title.append(text.substr(0, kTextLimit - title.size()));
    if (title.size() >= kTextLimit) EndTitle();  // the rest cannot show
}

// Unlike TitleText, a full heading is not ended here: the bytes beyond the limit are dropped, and
// headingDone waits for the tag that closes the heading.
void TitleScanner::HeadingText(std::string_view text) {
    if (heading.size() >= kTextLimit) return;
    heading.append(text.substr(0, kTextLimit - heading.size()));
}

bool TitleScanner::Feed(std::string_view piece) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t size = piece.size();
    for (std::size_t at = 0; at < size && !Decided();) {
        // Runs that only their end can change are passed over whole.
        char end = 0;
        switch (state) {
            case State::DoubleQuotedValue:
                end = '"';
                break;
            case State::SingleQuotedValue:
                end = '\'';
                break;
            case State::Comment:
                end = '-';
                break;
            case State::BogusComment:
                end = '>';
                break;
            default:
                break;
        }
        // The jump stops on the ending byte itself, not after it, because Step has to see it to
        // leave the state. When the piece does not hold it, the state is kept and the next piece
        // goes on from there.
        if (end != 0) {
            const void* found = std::memchr(bytes + at, end, size - at);
            if (!found) break;
            at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
        }
        // Text runs without markup are taken (or passed over) whole.
        if (state == State::Data || state == State::RawText) {
            const void* lt = std::memchr(bytes + at, '<', size - at);
            const std::size_t runEnd =
                lt ? static_cast<std::size_t>(static_cast<const unsigned char*>(lt) - bytes) : size;
            const std::string_view run(piece.data() + at, runEnd - at);
            // Raw text outside the first title and data outside the heading fall through both
            // tests and are skipped without being copied.
            if (state == State::RawText && inTitle) {
                TitleText(run);
            } else if (state == State::Data && inHeading) {
                HeadingText(run);
            }
            at = runEnd;
            if (at == size) break;
        }
        // No state leads out of Plaintext, so the rest of the page cannot hold a tag.
        if (state == State::Plaintext) break;
        Step(bytes[at++]);
    }
    return Decided();
}

// Acts only on a title the page never closed. A page ending in "<title>News</ti" gives "News</ti":
// until then the "</ti" might have become the end tag. A title already closed or full is left
// alone.
void TitleScanner::Finish() {
    if (!inTitle) return;
    if (state == State::RawTextLessThan) TitleText("<");
    if (state == State::RawTextEndTagOpen || state == State::RawTextEndTagName) TitleText(heldBack);
}

// The name is copied because tagName is used again for each possible end tag met in the raw text,
// and the two are then compared.
void TitleScanner::StartRawText(bool titleText) {
    rawTextName = tagName;
    inTitle = titleText;
    state = State::RawText;
}

// A start or end tag read whole: what it opens or closes.
void TitleScanner::EmitTag() {
    // The default for what follows a tag; StartRawText and the plaintext case below override it,
    // so it has to be set first.
    state = State::Data;
    // A view into tagName, valid here because nothing in this method changes that string.
    const std::string_view name = tagName;
    if (endTag) {
        // Inside a drawing only the end of an svg or math element counts, so "<svg><svg></svg>"
        // leaves the depth at 1. The counters never drop below zero, even with stray end tags.
        if (foreignDepth > 0) {
            if (name == "svg" || name == "math") --foreignDepth;
        } else if (name == "template") {
            if (templateDepth > 0) --templateDepth;
        }
        // Any heading's end tag closes the open one, whatever its level: "<h1>News</h2>" gives
        // "News". This runs inside drawings too.
        if (inHeading && (IsHeading(name) || name == "body" || name == "html")) {
            inHeading = false;
            headingDone = true;
        }
        return;
    }
    if (foreignDepth > 0) {
        // These leave a drawing for the page's own elements again.
        static const std::initializer_list<std::string_view> kBreakOut = {
            "b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
            "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
            "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
            "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
            "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"};
        if (IsOneOf(name, kBreakOut)) {
            // However deep the nesting, one such tag leaves all the drawings, and is then handled
            // below like any other tag of the page.
            foreignDepth = 0;
        } else {
            // Other tags in a drawing end here, so an svg's own title element neither counts as
            // the page's nor switches to raw text.
            if ((name == "svg" || name == "math") && !selfClosing) ++foreignDepth;
            return;
        }
    }
    if ((name == "svg" || name == "math") && !selfClosing) {
        ++foreignDepth;
        return;
    }
    if (name == "template") {
        ++templateDepth;
    } else if (name == "title") {
        // Later titles and those in templates still start raw text, so that markup inside them is
        // not taken for tags, but their text is dropped.
        const bool first = !titleFound && templateDepth == 0;
        if (first) titleFound = true;
        StartRawText(first);
        return;
    } else if (IsOneOf(name, {"textarea", "script", "style", "xmp", "iframe", "noembed", "noframes",
                              "noscript"})) {
        StartRawText(false);
        return;
    } else if (name == "plaintext") {
        state = State::Plaintext;
        return;
    }
    // Levels 4 to 6 can end the open heading but never start one. "<h1>A<h2>B" gives "A": the h2
    // ends the first heading and is not taken itself, since headingFound stays set.
    if (IsHeading(name)) {
        if (inHeading) {  // a heading ends where another begins
            inHeading = false;
            headingDone = true;
        } else if (!headingFound && templateDepth == 0 && name[1] <= '3') {
            headingFound = inHeading = true;
        }
    }
}

// One byte through the tokenizer's states (those that tell markup from text).
void TitleScanner::Step(unsigned char c) {
    // Some cases change the state and call Step again with the same byte, because that byte
    // belongs to the new state. The state entered so does not call Step for it in turn, so this
    // goes one level deep.
    switch (state) {
        case State::Data:
            if (c == '<') {
                state = State::TagOpen;
            } else if (inHeading) {
                HeadingText(std::string_view(reinterpret_cast<const char*>(&c), 1));
            }
            return;
        case State::TagOpen:
            if (c == '!') {
                markup.clear();
                state = State::MarkupDeclarationOpen;
            } else if (c == '/') {
                state = State::EndTagOpen;
            } else if (IsLetter(c)) {
                tagName.assign(1, Lower(c));
                endTag = selfClosing = false;
                state = State::TagName;
            } else if (c == '?') {
                state = State::BogusComment;
            } else {
                // The "<" was only text, as in "a < b". The byte after it is read again as data,
                // since in "<<h1>" it is the one that opens the tag.
                if (inHeading) HeadingText("<");
                state = State::Data;
                Step(c);
            }
            return;
        case State::EndTagOpen:
            if (IsLetter(c)) {
                tagName.assign(1, Lower(c));
                endTag = true;
                selfClosing = false;
                state = State::TagName;
            } else if (c == '>') {
                state = State::Data;
            } else {
                // "</" before anything but a letter or ">" opens no tag: "</3 x>" is skipped up to
                // its ">".
                state = State::BogusComment;
            }
            return;
        case State::TagName:
            if (IsSpace(c)) {
                state = State::BeforeAttributeName;
            } else if (c == '/') {
                state = State::SelfClosingStartTag;
            } else if (c == '>') {
                EmitTag();
            } else if (tagName.size() < kNameLimit) {
                // Cutting cannot make a long name match: the longest name compared, "blockquote",
                // has 10 letters, and a cut one has 16.
                tagName += Lower(c);
            }
            return;
        case State::BeforeAttributeName:
            if (IsSpace(c)) return;
            if (c == '/') {
                state = State::SelfClosingStartTag;
            } else if (c == '>') {
                EmitTag();
            } else {
                // Whatever byte comes first belongs to the name, even "=", so "<p =x>" does not
                // start a value here.
                state = State::AttributeName;
            }
            return;
        case State::AttributeName:
            if (IsSpace(c)) {
                state = State::AfterAttributeName;
            } else if (c == '/') {
                state = State::SelfClosingStartTag;
            } else if (c == '=') {
                state = State::BeforeAttributeValue;
            } else if (c == '>') {
                EmitTag();
            }
            return;
        case State::AfterAttributeName:
            if (IsSpace(c)) return;
            if (c == '/') {
                state = State::SelfClosingStartTag;
            } else if (c == '=') {
                state = State::BeforeAttributeValue;
            } else if (c == '>') {
                EmitTag();
            } else {
                state = State::AttributeName;
            }
            return;
        case State::BeforeAttributeValue:
            if (IsSpace(c)) return;
            if (c == '"') {
                state = State::DoubleQuotedValue;
            } else if (c == '\'') {
                state = State::SingleQuotedValue;
            } else if (c == '>') {
                EmitTag();
            } else {
                // A "/" in an unquoted value is part of it, so "<svg width=1/>" is not
                // self-closing and does open a drawing.
                state = State::UnquotedValue;
            }
            return;
        case State::DoubleQuotedValue:
            if (c == '"') state = State::AfterQuotedValue;
            return;
        case State::SingleQuotedValue:
            if (c == '\'') state = State::AfterQuotedValue;
            return;
        case State::UnquotedValue:
            if (IsSpace(c)) {
                state = State::BeforeAttributeName;
            } else if (c == '>') {
                EmitTag();
            }
            return;
        case State::AfterQuotedValue:
            if (IsSpace(c)) {
                state = State::BeforeAttributeName;
            } else if (c == '/') {
                state = State::SelfClosingStartTag;
            } else if (c == '>') {
                EmitTag();
            } else {
                // No space is needed after a closing quote: in a="1"b="2" the b already begins the
                // next attribute.
                state = State::BeforeAttributeName;
                Step(c);
            }
            return;
        case State::SelfClosingStartTag:
            if (c == '>') {
                selfClosing = true;
                EmitTag();
            } else {
                // A "/" not followed by ">" merely separates attributes, so selfClosing stays
                // false.
                state = State::BeforeAttributeName;
                Step(c);
            }
            return;
        case State::MarkupDeclarationOpen: {
            markup += Lower(c);
            // True while the bytes so far are a beginning of `what`: after "<!d" a DOCTYPE is
            // still possible, after "<!dx" nothing is.
            const auto opens = [this](std::string_view what) {
                return what.substr(0, markup.size()) == markup;
            };
            if (markup == "--") {
                state = State::CommentStart;
            } else if (foreignDepth > 0 && markup == "[cdata[") {
                state = State::CdataSection;
            } else if (opens("--") || opens("doctype") || (foreignDepth > 0 && opens("[cdata["))) {
                if (markup == "doctype") state = State::BogusComment;  // a DOCTYPE ends at ">"
            } else {
                state = State::BogusComment;
                // The byte that ruled out the last candidate may be the ">" that ends the comment,
                // as in "<!>". The earlier ones cannot be, as no candidate contains it.
                Step(c);
            }
            return;
        }
        case State::CommentStart:
            if (c == '-') {
                state = State::CommentStartDash;
            } else if (c == '>') {
                // "<!-->" is a complete, empty comment, and so is "<!--->" in the next state;
                // without these two states the page after them would be swallowed.
                state = State::Data;
            } else {
                state = State::Comment;
            }
            return;
        case State::CommentStartDash:
            if (c == '-') {
                state = State::CommentEnd;
            } else if (c == '>') {
                state = State::Data;
            } else {
                state = State::Comment;
            }
            return;
        case State::Comment:
            if (c == '-') state = State::CommentEndDash;
            return;
        case State::CommentEndDash:
            state = c == '-' ? State::CommentEnd : State::Comment;
            return;
        case State::CommentEnd:
            if (c == '>') {
                state = State::Data;
            } else if (c == '!') {
                // "--!>" closes a comment as "-->" does. Further dashes keep the state at
                // CommentEnd, so "--->" closes it too.
                state = State::CommentEndBang;
            } else if (c != '-') {
                state = State::Comment;
            }
            return;
        case State::CommentEndBang:
            if (c == '-') {
                state = State::CommentEndDash;
            } else if (c == '>') {
                state = State::Data;
            } else {
                state = State::Comment;
            }
            return;
        case State::BogusComment:
            if (c == '>') state = State::Data;
            return;
        case State::CdataSection:
            if (c == ']') state = State::CdataBracket;
            return;
        case State::CdataBracket:
            // A ">" alone does not end the section, only "]]>" does, and extra brackets before it
            // do no harm. None of its text reaches the title or the heading.
            state = c == ']' ? State::CdataEnd : State::CdataSection;
            return;
        case State::CdataEnd:
            if (c == '>') {
                state = State::Data;
            } else if (c != ']') {
                state = State::CdataSection;
            }
            return;
        case State::RawText:
            if (c == '<') {
                state = State::RawTextLessThan;
            } else if (inTitle) {
                TitleText(std::string_view(reinterpret_cast<const char*>(&c), 1));
            }
            return;
        case State::RawTextLessThan:
            if (c == '/') {
                tagName.clear();
                heldBack = "</";
                state = State::RawTextEndTagOpen;
            } else {
                if (inTitle) TitleText("<");
                state = State::RawText;
                Step(c);
            }
            return;
        case State::RawTextEndTagOpen:
        case State::RawTextEndTagName: {
            const bool ends = IsSpace(c) || c == '/' || c == '>';
            // The name must match whole: in a title, "</titles>" and "</b>" are text.
            if (state == State::RawTextEndTagName && ends && tagName == rawTextName) {
                // The title ends at the name, before the tag's ">". The rest of the tag goes
                // through the attribute states, and endTag, still false from the start tag, must
                // be set for EmitTag to see an end tag.
                if (inTitle) EndTitle();
                endTag = true;
                selfClosing = false;
                if (c == '>') {
                    EmitTag();
                } else {
                    state = c == '/' ? State::SelfClosingStartTag : State::BeforeAttributeName;
                }
                return;
            }
            // Two copies are kept: tagName in lower case for comparing, heldBack as written in
            // case it turns out to be text.
            if (IsLetter(c) && tagName.size() < kNameLimit) {
                tagName += Lower(c);
                heldBack += static_cast<char>(c);
                state = State::RawTextEndTagName;
                return;
            }
            // Not the end tag: what was held back is text after all.
            if (inTitle) TitleText(heldBack);
            state = State::RawText;
            // The byte may itself be the "<" of the real end tag: "</ti</title>" gives the text
            // "</ti" and then closes.
            Step(c);
            return;
        }
        case State::Plaintext:
            return;
    }
}
