#include "MarkupParser.h"

#include <cctype>
#include <cstring>

namespace {

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Whether text[at, end) begins with `word`, letters in either case.
bool StartsWithNoCase(const char* text, std::size_t at, std::size_t end, std::string_view word) {
    if (end - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != word[i])
            return false;
    }
    return true;
}

bool IsLineBreakOrTab(char c) {
    return c == '\t' || c == '\r' || c == '\n';
}

// A copy of text[0, length) with every run of spaces reduced to one space.
std::string CollapseSpaces(const char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

MarkupParser::MarkupParser(char* text, std::size_t size) : text_(text), size_(text ? size : 0) {}

void MarkupParser::Step() {
    if (done_)
        return;
    if (pos_ >= size_) {
        done_ = true;
        text_ = nullptr; // the caller's buffer is not ours to keep
        if (current_) {
            current_->type = MT_PARSER_END;
            current_->attributes.clear();
            current_->text.clear();
            current_->length = 0;
        }
        return;
    }
    closing_ = false;
    pendingAttributes_.clear();
    const int type = NextTag();

    MarkupToken& token = tokens_.emplace_back();
    token.type = type;
    token.attributes = std::move(pendingAttributes_);
    pendingAttributes_.clear();
    if (current_) {
        current_->next = &token;
        if (pendingLength_ > 0) {
            current_->text = CollapseSpaces(text_ + pendingStart_, pendingLength_);
            current_->length = static_cast<int>(current_->text.size());
        }
    }
    pendingLength_ = 0;
    current_ = &token;
}

// Reads the pending text up to the next recognised tag and through it. Returns the tag's type,
// or MT_NONE at the end of the text (that token later becomes the end token).
int MarkupParser::NextTag() {
    pendingStart_ = pos_;
    std::size_t i = pos_;
    while (i < size_) {
        if (text_[i] == '<') {
            int type = MT_NONE;
            std::size_t after = i;
            switch (ScanTag(i, type, after)) {
            case TagScan::Recognised:
                pendingLength_ = i - pendingStart_;
                pos_ = after;
                return type;
            case TagScan::OpenAtEnd:
                // A tag or comment still open when the text ends ends the document before it.
                pendingLength_ = i - pendingStart_;
                pendingAttributes_.clear();
                pos_ = size_;
                return MT_NONE;
            case TagScan::NotATag:
                break; // the "<" is text; the characters after it are read again as text
            }
        } else if (IsLineBreakOrTab(text_[i])) {
            text_[i] = ' ';
        }
        ++i;
    }
    pendingLength_ = size_ - pendingStart_;
    pos_ = size_;
    return MT_NONE;
}

// Tries the "<" at `at` as a tag or comment. On Recognised, `type` and `after` (the position after
// its ">") are set and the tag's attributes are pending.
MarkupParser::TagScan MarkupParser::ScanTag(std::size_t at, int& type, std::size_t& after) {
    std::size_t p = at + 1;
    if (StartsWithNoCase(text_, p, size_, "!--")) {
        type = MT_COMMENT;
        return ScanComment(p + 3, after);
    }
    closing_ = p < size_ && text_[p] == '/';
    if (closing_)
        ++p;
    std::size_t nameEnd = p;
    while (nameEnd < size_ && IsNameChar(text_[nameEnd]))
        ++nameEnd;
    if (nameEnd == p)
        return TagScan::NotATag;

    // ALIGN followed by anything up to ">" is an ALIGN tag.
    if (StartsWithNoCase(text_, p, size_, "ALIGN")) {
        type = closing_ ? MT_ALIGN + 1 : MT_ALIGN;
        return ScanAttributes(p + 5, MT_ALIGN, after);
    }
    const int open = FindMarkupTag(std::string_view(text_ + p, nameEnd - p));
    if (open == MT_UNKNOWN || (closing_ && !MarkupTagCloses(open)))
        return TagScan::NotATag;
    if (nameEnd == size_)
        return TagScan::OpenAtEnd;
    type = closing_ ? open + 1 : open;
    if (text_[nameEnd] == '>') {
        after = nameEnd + 1;
        return TagScan::Recognised;
    }
    if (text_[nameEnd] == ' ' && !MarkupTagAttributes(open).empty())
        return ScanAttributes(nameEnd + 1, open, after);
    return TagScan::NotATag;
}

// The content of a comment is dropped up to the next "-->"; its line ends become spaces too.
MarkupParser::TagScan MarkupParser::ScanComment(std::size_t from, std::size_t& after) {
    for (std::size_t i = from; i < size_; ++i) {
        if (IsLineBreakOrTab(text_[i]))
            text_[i] = ' ';
        if (size_ - i >= 3 && std::memcmp(text_ + i, "-->", 3) == 0) {
            after = i + 3;
            return TagScan::Recognised;
        }
    }
    return TagScan::OpenAtEnd;
}

// Reads the attributes of opening tag `tag` from `from` up to and through ">".
MarkupParser::TagScan MarkupParser::ScanAttributes(std::size_t from, int tag, std::size_t& after) {
    const auto accepted = MarkupTagAttributes(tag);
    int open = MA_NONE; // the attribute being read
    bool seenEquals = false;
    bool valueStarted = false;
    bool quoted = false;
    std::size_t valueStart = 0;

    std::size_t i = from;
    while (i < size_) {
        const char c = text_[i];
        if (c == '>') {
            // An attribute still waiting for "=" or its value is dropped.
            if (open != MA_NONE && (valueStarted || MarkupAttributeIsValueless(open)))
                AddAttribute(open, valueStart, i, valueStarted);
            after = i + 1;
            return TagScan::Recognised;
        }
        if (open == MA_NONE) {
            for (const MarkupAttributeType candidate : accepted) {
                const std::string_view name = MarkupAttributeName(candidate);
                if (StartsWithNoCase(text_, i, size_, name)) {
                    open = candidate;
                    i += name.size() - 1; // the last letter is passed below
                    break;
                }
            }
        } else if (MarkupAttributeIsValueless(open)) {
            AddAttribute(open, 0, 0, false);
            open = MA_NONE;
            continue; // this character may begin the next attribute's name
        } else if (!seenEquals) {
            seenEquals = c == '=';
        } else if (!valueStarted) {
            if (c != ' ') {
                valueStarted = true;
                quoted = c == '"';
                valueStart = quoted ? i + 1 : i;
            }
        } else if ((quoted && c == '"') || (!quoted && c == ' ')) {
            AddAttribute(open, valueStart, i, true);
            open = MA_NONE;
            seenEquals = valueStarted = quoted = false;
        }
        ++i;
    }
    return TagScan::OpenAtEnd;
}

void MarkupParser::AddAttribute(int type, std::size_t valueStart, std::size_t valueEnd,
                                bool hasValue) {
    MarkupAttribute& attribute = pendingAttributes_.emplace_back();
    attribute.type = type;
    if (hasValue) {
        attribute.value.emplace(text_ + valueStart, valueEnd - valueStart);
        attribute.length = static_cast<int>(attribute.value->size());
    }
}
