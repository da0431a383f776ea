#pragma once
// One token of a parsed lyric page: a tag with its attributes and the text that follows it.

#include "MarkupTags.h"

#include <optional>
#include <string>
#include <vector>

struct MarkupAttribute {
    int type = MA_NONE;
    // A copy of the value; none for an attribute written without one (NOSHADE, CHECKED, ...).
    std::optional<std::string> value;
    int length = 0; // of the value
};

struct MarkupToken {
    int type = MT_NONE;
    std::vector<MarkupAttribute> attributes; // in the order written
    MarkupToken* next = nullptr;             // owned by the document, not by this token
    // The text after the tag up to the next recognised tag, runs of spaces reduced to one;
    // empty when there is none.
    std::string text;
    int length = 0; // of the text
};
