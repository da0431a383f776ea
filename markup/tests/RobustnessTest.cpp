// The tokenizer and painter over real pages from the system's documentation and over truncated
// and mutated pages: every document they give is well formed, the caller's buffer changes only
// where line ends and tabs become spaces, and nothing is read outside the buffer.
#include "MarkupParser.h"
#include "RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A page typical of the lyric display, using every tag the painter acts on.
const char kLyricPage[] =
    "<HTML>\r\n<HEAD><TITLE>Song</TITLE></HEAD>\r\n<BODY>\r\n"
    "<H1>Title</H1><P ALIGN=center SIZE=8><FONT FACE=\"Arial\" SIZE=14 COLOR=\"#ffcc00\">"
    "<O TYPE=outline COLOR=red>first line / second line</O></FONT></P>\r\n"
    "<!-- verse two -->\t<ALIGN TYPE=right><I>third</I> <U>line</U> <B>bold</B></ALIGN>"
    "<BR><A HREF=\"x\">link</A><FONT BACKGROUND=navy>on navy</FONT><HR NOSHADE>"
    "<OPTION SELECTED VALUE=\"v\">end</BODY></HTML>\r\n";

// Checks one finished document against the original bytes and the bytes the parser left.
void ExpectWellFormed(const MarkupParser& parser, const std::string& original, const char* buffer,
                      const std::string& what) {
    ASSERT_TRUE(parser.Done()) << what;
    for (std::size_t i = 0; i < original.size(); ++i) {
        const char before = original[i];
        const char after = buffer[i];
        if (before != after) {
            ASSERT_TRUE((before == '\t' || before == '\r' || before == '\n') && after == ' ')
                << what << ": byte " << i << " changed";
        }
    }
    for (const MarkupToken* t = parser.Head(); t; t = t->next) {
        if (!t->next) {
            ASSERT_EQ(t->type, MT_PARSER_END) << what;
            break;
        }
        ASSERT_GE(t->type, MT_A) << what;
        ASSERT_LT(t->type, MT_PARSER_END) << what;
        ASSERT_NE(t->type, MT_PLAIN_TEXT) << what;
        ASSERT_FALSE(MarkupTagName(t->type).empty()) << what;
        ASSERT_EQ(static_cast<std::size_t>(t->length), t->text.size()) << what;
        ASSERT_EQ(t->text.find_first_of("\t\r\n"), std::string::npos) << what;
        ASSERT_EQ(t->text.find("  "), std::string::npos) << what;
        const bool closing = MarkupTagName(t->type).front() == '/';
        const auto accepted = MarkupTagAttributes(closing ? t->type - 1 : t->type);
        for (const MarkupAttribute& a : t->attributes) {
            ASSERT_NE(std::find(accepted.begin(), accepted.end(), a.type), accepted.end()) << what;
            ASSERT_EQ(MarkupAttributeIsValueless(a.type), !a.value.has_value()) << what;
            ASSERT_EQ(a.length, a.value ? static_cast<int>(a.value->size()) : 0) << what;
        }
    }
}

// Parses `page` from a buffer of exactly its size (no NUL after it), checks the document and
// paints it on a recording device.
void ParseCheckAndPaint(const std::string& page, const std::string& what) {
    std::unique_ptr<char[]> buffer(new char[page.size()]);
    std::copy(page.begin(), page.end(), buffer.get());
    MarkupParser parser(buffer.get(), page.size());
    while (!parser.Done())
        parser.Step();
    ExpectWellFormed(parser, page, buffer.get(), what);
    RecordingDevice device;
    parser.Draw(device, 160, 120);
    ASSERT_TRUE(device.clipRemoved) << what;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// HTML pages of the system's documentation, in a fixed order, each at most `maxBytes` long.
std::vector<fs::path> DocumentationPages(std::uintmax_t maxBytes, std::size_t most) {
    std::vector<fs::path> pages;
    std::error_code ec;
    const fs::path root("/usr/share/doc");
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string ext = path.extension().string();
        if ((ext == ".html" || ext == ".htm") && it->is_regular_file(ec) &&
            it->file_size(ec) <= maxBytes)
            pages.push_back(path);
    }
    std::sort(pages.begin(), pages.end());
    if (pages.size() > most) {
        // An even spread over the sorted list, so that many packages are represented.
        std::vector<fs::path> spread;
        for (std::size_t i = 0; i < most; ++i)
            spread.push_back(pages[i * pages.size() / most]);
        pages.swap(spread);
    }
    return pages;
}

TEST(TokenizerRobustness, DocumentationPages) {
    const auto pages = DocumentationPages(512 * 1024, 200);
    if (pages.empty())
        GTEST_SKIP() << "no HTML pages under /usr/share/doc";
    for (const fs::path& path : pages)
        ASSERT_NO_FATAL_FAILURE(ParseCheckAndPaint(ReadFile(path), path.string()));
}

TEST(TokenizerRobustness, EveryTruncation) {
    std::vector<std::pair<std::string, std::string>> pages = {{"lyric page", kLyricPage}};
    for (const fs::path& path : DocumentationPages(6 * 1024, 3))
        pages.emplace_back(path.string(), ReadFile(path));
    for (const auto& [name, page] : pages) {
        for (std::size_t size = 0; size <= page.size(); ++size)
            ASSERT_NO_FATAL_FAILURE(
                ParseCheckAndPaint(page.substr(0, size), name + " cut at " + std::to_string(size)));
    }
}

TEST(TokenizerRobustness, DeterministicMutations) {
    std::vector<std::string> pages = {kLyricPage};
    for (const fs::path& path : DocumentationPages(16 * 1024, 4))
        pages.push_back(ReadFile(path));
    // Bytes that steer the tokenizer, and fragments that open tags, values and comments.
    const std::string steering = "<>/\"= !-\t\r\n\x82\xe3\x80";
    const std::vector<std::string> fragments = {
        "<FONT COLOR=\"", "<!--",        "-->", "</",       "<O TYPE=",
        "<ALIGN",         "<HR NOSHADE", "\"",  "<P SIZE=", "<INPUT CHECKED"};
    std::mt19937 random(20240611u);
    auto below = [&random](std::size_t n) { return n == 0 ? 0 : random() % n; };
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (int round = 0; round < 400; ++round) {
            std::string page = pages[p];
            const int edits = 1 + static_cast<int>(below(8));
            for (int e = 0; e < edits; ++e) {
                const std::size_t at = below(page.size() + 1);
                switch (below(5)) {
                case 0:
                    if (at < page.size())
                        page[at] = steering[below(steering.size())];
                    break;
                case 1:
                    page.insert(at, fragments[below(fragments.size())]);
                    break;
                case 2:
                    page.erase(at, below(64));
                    break;
                case 3:
                    page.insert(at, page.substr(below(page.size()), below(128)));
                    break;
                default:
                    if (at < page.size())
                        page[at] = static_cast<char>(random() & 0xFF);
                    break;
                }
            }
            ASSERT_NO_FATAL_FAILURE(ParseCheckAndPaint(
                page, "page " + std::to_string(p) + " round " + std::to_string(round)));
        }
    }
}

} // namespace
