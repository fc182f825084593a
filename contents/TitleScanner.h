#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Finds a page's title as a browser's parser builds it, in bytes fed a
/// piece at a time: the text of the first <title> element that is not in a
/// comment, a script, a style, an SVG or MathML drawing or a template, up
/// to its </title> whatever lines it takes; and the text of the first h1-h3
/// heading with its tags left out, for a page without a title. Works on an
/// ASCII-compatible encoding, in which no byte of a character is "<", ">",
/// "&" or an ASCII space unless it is that character (every encoding a page
/// can declare but ISO-2022-JP and UTF-16, which are fed as UTF-8).
///
/// The texts are kept as the page has them, character references included,
/// up to kTextLimit bytes: far more than a title of the contents page holds.
class TitleScanner {
  public:
    static constexpr std::size_t kTextLimit = 64u << 10;

    /// Starts on a new page.
    void Start();
    /// Reads the next piece; true when what has been read decides the title
    /// (a title with text in it is complete), so the rest need not be read.
    bool Feed(std::string_view piece);
    /// Ends the page: a "<" or "</..." held back in an open title is its text.
    void Finish();

    /// The first title element was found (complete or cut off by the end).
    bool HasTitle() const { return titleFound; }
    const std::string& Title() const { return title; }
    /// The first heading was found.
    bool HasHeading() const { return headingFound; }
    const std::string& Heading() const { return heading; }

  private:
    enum class State {
        Data,
        TagOpen,
        EndTagOpen,
        TagName,
        BeforeAttributeName,
        AttributeName,
        AfterAttributeName,
        BeforeAttributeValue,
        DoubleQuotedValue,
        SingleQuotedValue,
        UnquotedValue,
        AfterQuotedValue,
        SelfClosingStartTag,
        MarkupDeclarationOpen,
        CommentStart,
        CommentStartDash,
        Comment,
        CommentEndDash,
        CommentEnd,
        CommentEndBang,
        BogusComment,
        CdataSection,
        CdataBracket,
        CdataEnd,
        RawText,  // a title's, a script's, a style's... text, up to its end tag
        RawTextLessThan,
        RawTextEndTagOpen,
        RawTextEndTagName,
        Plaintext,
    };

    void Step(unsigned char c);
    void EmitTag();
    void StartRawText(bool titleText);
    void TitleText(std::string_view text);
    void EndTitle();
    void HeadingText(std::string_view text);
    bool Decided() const;

    State state = State::Data;
    std::string tagName;  // the name read so far, in lower case (at most a few letters)
    bool endTag = false;
    bool selfClosing = false;
    std::string markup;       // what follows "<!" while it may open a comment, a DOCTYPE or CDATA
    std::string rawTextName;  // the element whose raw text is being read
    std::string heldBack;     // "</" and the letters after it, as the page has them
    bool inTitle = false;     // the raw text is the first title's
    int foreignDepth = 0;     // open svg and math elements
    int templateDepth = 0;    // open template elements
    bool inHeading = false;   // the text read is the first heading's
    bool titleFound = false, titleDone = false, titleHasText = false;
    bool headingFound = false, headingDone = false;
    std::string title, heading;
};
