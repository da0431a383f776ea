#pragma once
// One parsed lyric page: the tokenizer that builds its token list and the painter that draws it.
// Used from the GUI thread only.

#include "MarkupDevice.h"
#include "MarkupToken.h"

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

class MarkupParser {
public:
    // Parses text[0, size) into a token list, a Step() at a time. Tabs, carriage returns and line
    // feeds read outside tags are rewritten to spaces in the buffer, which must stay alive until
    // Done(); the tokens own copies of what they keep. Nothing outside [0, size) is read.
    MarkupParser(char* text, std::size_t size);
    MarkupParser(const MarkupParser&) = delete;
    MarkupParser& operator=(const MarkupParser&) = delete;

    // Reads up to and through the next tag and appends its token; at the end of the text turns
    // the newest token into the PARSER_END token and marks the document done.
    void Step();
    bool Done() const { return done_; }

    // The first token, or null for a document without tokens.
    const MarkupToken* Head() const { return tokens_.empty() ? nullptr : &tokens_.front(); }

    // Paints the token list into the rectangle (0, 0, cx, cy) of the device.
    void Draw(MarkupDevice& dc, int cx, int cy) const;

    // Attribute values as the painter reads them.
    static COLORREF ParseColor(std::string_view value);
    static int ParseAlign(std::string_view value);  // 0 left, 1 centred, 2 right
    static int ParseEffect(std::string_view value); // 0 shadow, 1 outline

private:
    enum class TagScan { Recognised, NotATag, OpenAtEnd };

    int NextTag();
    TagScan ScanTag(std::size_t at, int& type, std::size_t& after);
    TagScan ScanComment(std::size_t from, std::size_t& after);
    TagScan ScanAttributes(std::size_t from, int tag, std::size_t& after);
    void AddAttribute(int type, std::size_t valueStart, std::size_t valueEnd, bool hasValue);

    char* text_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::deque<MarkupToken> tokens_; // stable addresses: tokens link to each other
    MarkupToken* current_ = nullptr; // the token that receives the next text
    std::size_t pendingStart_ = 0;
    std::size_t pendingLength_ = 0;
    bool closing_ = false;
    std::vector<MarkupAttribute> pendingAttributes_; // of the tag being read
    bool done_ = false;
};
