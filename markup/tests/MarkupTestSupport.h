#pragma once
// Helpers shared by the markup tests: parsing a page into the current document and writing a
// token list as one line ("B 'bold' | PARSER_END").

#include "CMarkreadApp.h"

#include <Markread/Markread.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Parses a copy of `page` with HTMLParsing; returns the copy as the parser left it.
inline std::string ParsePage(const std::string& page) {
    std::string buffer = page;
    HTMLParsing(buffer.data());
    return buffer;
}

inline const MarkupToken* CurrentHead() {
    const MarkupParser* document = MarkreadApp().document.get();
    return document ? document->Head() : nullptr;
}

// Tokens as "NAME{ATTR=value,VALUELESS} 'text'", joined by " | ".
inline std::string DumpTokens(const MarkupToken* token) {
    std::string out;
    for (; token; token = token->next) {
        if (!out.empty())
            out += " | ";
        out += MarkupTagName(token->type);
        if (!token->attributes.empty()) {
            out += '{';
            for (std::size_t i = 0; i < token->attributes.size(); ++i) {
                const MarkupAttribute& attribute = token->attributes[i];
                if (i > 0)
                    out += ',';
                out += MarkupAttributeName(attribute.type);
                if (attribute.value)
                    out += '=' + *attribute.value;
            }
            out += '}';
        }
        if (!token->text.empty())
            out += " '" + token->text + "'";
    }
    return out;
}

// A test name made of a case's description: letters and digits, other runs as one "_".
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}
