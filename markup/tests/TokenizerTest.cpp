// The markup subset: which tags, attributes and texts a page yields, and what the tokenizer does
// to the caller's buffer.
#include "MarkupTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a label, the page, and the list expected from DumpTokens. A token is
// written as NAME{ATTRIBUTE=value,...} 'text', with " | " between tokens. A valueless attribute
// stands without "=", as in HR{NOSHADE}, while an empty quoted value keeps it, as in FONT{COLOR=}.
struct PageCase {
    const char* what;
    const char* page;
    const char* tokens;
};

// Names the case in test listings.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.what;
}

class TokenizerPages : public ::testing::TestWithParam<PageCase> {};

// Compares the whole list as one string, so a surplus token, a lost attribute or a changed order
// fails as surely as a wrong text.
TEST_P(TokenizerPages, YieldTheTokenList) {
    const PageCase& c = GetParam();
    ParsePage(c.page);
    EXPECT_EQ(DumpTokens(CurrentHead()), c.tokens) << c.what << ": " << c.page;
}

// Three rules explain most rows. Text before the first recognised tag is dropped. A tag that is
// not recognised stays, brackets included, in the text of the token before it. The last token is
// always PARSER_END: a tag with nothing after it turns into it, so "<P>a<FONT COLOR=red>" gives P
// 'a' and the end, and a tag or comment still open at the end of the page gives no token of its
// own.
const PageCase kPageCases[] = {
    // The examples of the markup's own description.
    {"closing tag at the end becomes the end token", "<B>bold</B>", "B 'bold' | PARSER_END"},
    {"line ends and tabs become single spaces",
     "<HTML>\r\n<BODY>Hello  \t World</BODY>\r\n</HTML>\r\n",
     "HTML ' ' | BODY 'Hello World' | /BODY ' ' | /HTML ' ' | PARSER_END"},
    {"text before the first tag is dropped", "Lost words<B>kept", "B 'kept' | PARSER_END"},
    {"quoted colour then size", "<FONT COLOR=\"#ff8000\" SIZE=3>x",
     "FONT{COLOR=#ff8000,SIZE=3} 'x' | PARSER_END"},
    {"valueless attribute", "<HR NOSHADE>x", "HR{NOSHADE} 'x' | PARSER_END"},
    {"attribute without = is dropped", "<FONT SIZE>x", "FONT 'x' | PARSER_END"},
    {"unknown tag is text of the token before", "<P><BLINK>text<B>b",
     "P '<BLINK>text' | B 'b' | PARSER_END"},
    {"comment becomes a token with the text after it", "<!-- a note -->after<B>",
     "COMMENT 'after' | PARSER_END"},
    {"closing SUP is a tag, closing IMG is text", "<P>a</SUP>b</IMG>c",
     "P 'a' | /SUP 'b</IMG>c' | PARSER_END"},

    // Names and the shape of a tag.
    {"names in either case", "<p>a<bR>b<Font>c", "P 'a' | BR 'b' | FONT 'c' | PARSER_END"},
    {"longer names are not their prefixes", "<BLOCKQUOTE>q<ADDRESS>a<A>l",
     "BLOCKQUOTE 'q' | ADDRESS 'a' | A 'l' | PARSER_END"},
    {"headings", "<H1>x</H1>y<H6>z", "H1 'x' | /H1 'y' | H6 'z' | PARSER_END"},
    {"a digit too many is text", "<P>a<H7>b", "P 'a<H7>b' | PARSER_END"},
    {"a space in a tag that takes no attributes", "<P><B class=x>y<I>z",
     "P '<B class=x>y' | I 'z' | PARSER_END"},
    {"a tab after a name is no tag, and becomes a space", "<P><FONT\tCOLOR=red>x<B>",
     "P '<FONT COLOR=red>x' | PARSER_END"},
    {"slash after a name is no tag", "<P>a<BR/>b<BR />c", "P 'a<BR/>b<BR />c' | PARSER_END"},
    {"closing tag needs its name at once", "<P>a</ B>b<I>", "P 'a</ B>b' | PARSER_END"},
    {"a stray < before a tag", "<P><<B>x", "P '<' | B 'x' | PARSER_END"},
    {"doctype and markup of other dialects stay text", "<P><!DOCTYPE html><div id=x>t<B>",
     "P '<!DOCTYPE html><div id=x>t' | PARSER_END"},
    {"closing tag with attributes", "<P>a</P ALIGN=center>b",
     "P 'a' | /P{ALIGN=center} 'b' | PARSER_END"},
    {"ALIGN followed by anything", "<ALIGN TYPE=right>r</ALIGN>x<ALIGNMENT>y",
     "ALIGN{TYPE=right} 'r' | /ALIGN 'x' | ALIGN 'y' | PARSER_END"},
    {"no closing form of INPUT", "<INPUT NAME=n>a</INPUT>b",
     "INPUT{NAME=n} 'a</INPUT>b' | PARSER_END"},

    // Attributes.
    {"case of names kept in values", "<font color=Navy face=Arial>x",
     "FONT{COLOR=Navy,FACE=Arial} 'x' | PARSER_END"},
    {"unquoted value ends at a space", "<FONT FACE=Times New Roman>x",
     "FONT{FACE=Times} 'x' | PARSER_END"},
    {"quoted value keeps its spaces", "<FONT FACE=\"Times New Roman\">x",
     "FONT{FACE=Times New Roman} 'x' | PARSER_END"},
    {"spaces after = are skipped", "<FONT SIZE=  4>x", "FONT{SIZE=4} 'x' | PARSER_END"},
    {"empty quoted value", "<FONT COLOR=\"\">x", "FONT{COLOR=} 'x' | PARSER_END"},
    {"value waiting at > is dropped", "<FONT SIZE=>x", "FONT 'x' | PARSER_END"},
    {"unknown attributes are skipped", "<FONT STYLE=bold COLOR=red>x",
     "FONT{COLOR=red} 'x' | PARSER_END"},
    {"attributes other tags accept are skipped", "<P HREF=x ALIGN=right>y",
     "P{ALIGN=right} 'y' | PARSER_END"},
    {"a > inside quotes ends the tag", "<A HREF=\"x>y\">z", "A{HREF=x} 'y\">z' | PARSER_END"},
    {"valueless attributes in a row", "<OPTION SELECTED DISABLED VALUE=v>x",
     "OPTION{SELECTED,DISABLED,VALUE=v} 'x' | PARSER_END"},
    {"valueless attribute at >", "<INPUT CHECKED>x", "INPUT{CHECKED} 'x' | PARSER_END"},
    {"COMPACT only with a value", "<UL COMPACT>a<DL COMPACT=1>b",
     "UL 'a' | DL{COMPACT=1} 'b' | PARSER_END"},
    {"attributes in the order written", "<TABLE WIDTH=5 BORDER=1 WIDTH=6>x",
     "TABLE{WIDTH=5,BORDER=1,WIDTH=6} 'x' | PARSER_END"},
    {"value next to a quoted one", "<O COLOR=\"red\"TYPE=outline>x",
     "O{COLOR=red,TYPE=outline} 'x' | PARSER_END"},

    // Ends of the text.
    {"no tags at all", "just words", "PARSER_END"},
    {"tag open at the end ends the document before it", "<P>abc<FONT COLOR=red",
     "P 'abc' | PARSER_END"},
    {"quoted value open at the end", "<P>abc<FONT COLOR=\"red", "P 'abc' | PARSER_END"},
    {"known name open at the end", "<P>abc<B", "P 'abc' | PARSER_END"},
    {"comment open at the end", "<P>abc<!-- no end", "P 'abc' | PARSER_END"},
    {"lone < at the end is text", "<P>abc<", "P 'abc<' | PARSER_END"},
    {"unknown name at the end is text", "<P>abc<XY", "P 'abc<XY' | PARSER_END"},
    {"tag with attributes right at the end", "<P>a<FONT COLOR=red>", "P 'a' | PARSER_END"},
};

// Each row becomes a test of its own, so a new row needs no further code. GoogleTest wants the
// names that CaseName makes to be unique.
INSTANTIATE_TEST_SUITE_P(Markup, TokenizerPages, ::testing::ValuesIn(kPageCases),
                         CaseName<PageCase>);

// Pins the numeric types, which the dumped names can't show: /SUP is 76, /ADDRESS is 5 and /O is
// 92. A closing type is one above its opening type, and the robustness test subtracts 1 to find
// the accepted attributes, so inserting or reordering types breaks more than this test.
TEST(Tokenizer, TypesOfClosingTags) {
    ParsePage("<P>a</SUP>b</ADDRESS>c</O>d");
    const MarkupToken* t = CurrentHead();
    ASSERT_NE(t, nullptr);
    std::vector<int> types;
    for (; t; t = t->next)
        types.push_back(t->type);
    EXPECT_EQ(types, (std::vector<int>{MT_P, 76, 5, 92, MT_PARSER_END}));
}

// The buffer is rewritten byte for byte and keeps its length: "\r\n" turns into two spaces there,
// while the token's text holds one. A tab inside a quoted value stays a tab in both.
TEST(Tokenizer, RewritesLineEndsOutsideTagsAndInComments) {
    const std::string after = ParsePage("<P>a\tb\r\nc<!--x\ny\tz-->d<FONT FACE=\"a\tb\">e\n");
    EXPECT_EQ(after, "<P>a b  c<!--x y z-->d<FONT FACE=\"a\tb\">e ");
    EXPECT_EQ(DumpTokens(CurrentHead()),
              "P 'a b c' | COMMENT 'd' | FONT{FACE=a\tb} 'e ' | PARSER_END");
}

// Runs of spaces shrink to one but the ends are not trimmed: the nine characters between the tags
// become " a b ", and the length counts those five.
TEST(Tokenizer, TextLengthsFollowTheReducedText) {
    ParsePage("<P>  a   b  <B>");
    const MarkupToken* p = CurrentHead();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text, " a b ");
    EXPECT_EQ(p->length, 5);
}

TEST(Tokenizer, EmptyAndNullTextsGiveDocumentsWithoutTokens) {
    // A writable array, since the tokenizer changes the text it is given.
    char empty[] = "";
    EXPECT_EQ(HTMLParsing(empty), 1);
    ASSERT_NE(MarkreadApp().document, nullptr);
    // An empty text yields no token, not even PARSER_END, unlike a page of plain words, which
    // yields the end token alone.
    EXPECT_EQ(CurrentHead(), nullptr);
    EXPECT_EQ(HTMLParsing(nullptr), 1);
    EXPECT_EQ(CurrentHead(), nullptr);
}

// There is one current document: a second parse leaves nothing of the first, and MarkreaderToNULL
// may be called again when none is left.
TEST(Tokenizer, ParsingAgainReplacesTheDocumentAndNullFreesIt) {
    ParsePage("<B>one");
    ParsePage("<I>two");
    EXPECT_EQ(DumpTokens(CurrentHead()), "I 'two' | PARSER_END");
    MarkreaderToNULL();
    EXPECT_EQ(MarkreadApp().document, nullptr);
    MarkreaderToNULL(); // nothing left to free
    EXPECT_EQ(MarkreadApp().document, nullptr);
}

// The FONT tag ends on the last byte, so its token turns into the end token after COLOR was
// already read; that attribute must be gone from it.
TEST(Tokenizer, EndTokenKeepsNothingOfItsTag) {
    ParsePage("<P>x<FONT COLOR=red>");
    const MarkupToken* end = CurrentHead()->next;
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->type, MT_PARSER_END);
    EXPECT_TRUE(end->attributes.empty());
    EXPECT_EQ(end->next, nullptr);
}

TEST(Tokenizer, ReadsOnlyTheGivenBytes) {
    // A buffer without a terminating NUL, cut inside a tag, inside a quoted value and inside a
    // comment: the sanitizers see any read past its end.
    for (const std::string page : {"<P>a<FONT COLOR=\"re", "<P>a<!-- c -", "<P>a<B", "<P>a<"}) {
        // Tries each prefix from no bytes to the whole page, so the text ends once at every
        // position of the tag, value or comment.
        for (std::size_t size = 0; size <= page.size(); ++size) {
            // Allocated at exactly the prefix's size, so that one byte too far already lies
            // outside the block; a larger buffer would hide it.
            std::unique_ptr<char[]> buffer(new char[size]);
            std::copy_n(page.data(), size, buffer.get());
            MarkupParser parser(buffer.get(), size);
            while (!parser.Done())
                parser.Step();
            // Any text of at least one byte, even a lone "<", gives at least the end token. Size 0
            // is left out because an empty text gives none.
            if (size > 0) {
                EXPECT_NE(parser.Head(), nullptr) << page.substr(0, size);
            }
        }
    }
}

} // namespace
