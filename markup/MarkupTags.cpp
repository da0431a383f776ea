/*
 * Looks up page tags and attributes in constant tables indexed by type number. A written name
 * becomes an opening type through FindMarkupTag, and that type then selects the attribute types it
 * accepts, whose names and valueless flag follow from their own numbers. No state changes here, so
 * the functions can be called in any order. The name tables rely on the numeric values of the
 * enums in MarkupTags.h, so an enum and its table have to be edited together.
 */
#include "MarkupTags.h"

#include <array>
#include <cctype>

namespace {

// Viewer names by type number.
constexpr std::array<std::string_view, MT_PARSER_END + 1> kTagNames = {
    "UNKNOWN", "NONE",       "A",           "/A",       "ADDRESS",   "/ADDRESS",   "B",
    "/B",      "BLOCKQUOTE", "/BLOCKQUOTE", "BODY",     "/BODY",     "BR",         "/BR",
    "CAPTION", "/CAPTION",   "CENTER",      "/CENTER",  "CITE",      "/CITE",      "CODE",
    "/CODE",   "DD",         "/DD",         "DFN",      "/DFN",      "DIR",        "/DIR",
    "DL",      "/DL",        "DT",          "/DT",      "EM",        "/EM",        "FONT",
    "/FONT",   "HEAD",       "/HEAD",       "H1",       "/H1",       "H2",         "/H2",
    "H3",      "/H3",        "H4",          "/H4",      "H5",        "/H5",        "H6",
    "/H6",     "HR",         "/HR",         "HTML",     "/HTML",     "I",          "/I",
    "IMG",     "KBD",        "/KBD",        "LI",       "/LI",       "MENU",       "/MENU",
    "OL",      "/OL",        "P",           "/P",       "PRE",       "/PRE",       "SAMP",
    "/SAMP",   "STRONG",     "/STRONG",     "SUB",      "/SUB",      "SUP",        "/SUP",
    "TABLE",   "/TABLE",     "TD",          "/TD",      "TH",        "/TH",        "TITLE",
    "/TITLE",  "TR",         "/TR",         "TT",       "/TT",       "U",          "/U",
    "O",       "/O",         "UL",          "/UL",      "VAR",       "/VAR",       "ALIGN",
    "/ALIGN",  "PLAIN_TEXT", "COMMENT",     "INPUT",    "SELECT",    "/SELECT",    "FORM",
    "/FORM",   "OPTION",     "/OPTION",     "TEXTAREA", "/TEXTAREA", "PARSER_END",
};

// Indexed by MarkupAttributeType, from HREF at 0 to NONE at 30. An enum value inserted without a
// name at the same position would give each later attribute the name of its neighbour.
constexpr std::array<std::string_view, MA_NONE + 1> kAttributeNames = {
    "HREF",        "NAME",     "WIDTH",   "HEIGHT",  "NOSHADE", "SIZE",     "COLOR",
    "BACKGROUND",  "FACE",     "ALIGN",   "SRC",     "ALT",     "ISMAP",    "TYPE",
    "CELLSPACING", "BORDER",   "COLSPAN", "ROWSPAN", "COMPACT", "VALUE",    "CHECKED",
    "MAXLENGTH",   "MULTIPLE", "ACTION",  "METHOD",  "ENCTYPE", "SELECTED", "DISABLED",
    "COLS",        "ROWS",     "NONE",
};

// These lists have static storage, which lets MarkupTagAttributes return spans into them that stay
// valid after the call.
constexpr MarkupAttributeType kA[] = {MA_HREF, MA_NAME};
constexpr MarkupAttributeType kFont[] = {MA_BACKGROUND, MA_COLOR, MA_FACE, MA_SIZE};
constexpr MarkupAttributeType kForm[] = {MA_ACTION, MA_ENCTYPE, MA_METHOD};
constexpr MarkupAttributeType kHr[] = {MA_ALIGN, MA_NOSHADE, MA_SIZE, MA_WIDTH};
constexpr MarkupAttributeType kImg[] = {MA_ALIGN, MA_ALT, MA_ISMAP, MA_SRC};
constexpr MarkupAttributeType kInput[] = {MA_ALIGN, MA_CHECKED, MA_MAXLENGTH, MA_NAME,
                                          MA_SIZE,  MA_SRC,     MA_TYPE,      MA_VALUE};
constexpr MarkupAttributeType kType[] = {MA_TYPE};
constexpr MarkupAttributeType kO[] = {MA_COLOR, MA_TYPE};
constexpr MarkupAttributeType kOption[] = {MA_DISABLED, MA_SELECTED, MA_VALUE};
constexpr MarkupAttributeType kP[] = {MA_ALIGN, MA_SIZE};
constexpr MarkupAttributeType kPre[] = {MA_WIDTH};
constexpr MarkupAttributeType kSelect[] = {MA_MULTIPLE, MA_NAME, MA_SIZE};
constexpr MarkupAttributeType kTable[] = {MA_BORDER, MA_CELLSPACING, MA_HEIGHT, MA_WIDTH};
constexpr MarkupAttributeType kCell[] = {MA_ALIGN, MA_COLSPAN, MA_ROWSPAN};
constexpr MarkupAttributeType kTextArea[] = {MA_COLS, MA_NAME, MA_ROWS};
constexpr MarkupAttributeType kList[] = {MA_COMPACT};

// PLAIN_TEXT (99) and COMMENT (100) lie inside the range that FindMarkupTag walks, so without this
// test a tag spelled COMMENT in a page would be found as type 100.
bool IsWrittenTag(int type) {
    switch (type) {
    case MT_UNKNOWN:
    case MT_NONE:
    case MT_PLAIN_TEXT:
    case MT_COMMENT:
    case MT_PARSER_END:
        return false;
    default:
        return true;
    }
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Where char is signed, bytes from 0x80 up are negative, and passing those to toupper is
        // undefined; the cast brings them into 0 to 255.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

std::string_view MarkupTagName(int type) {
    if (type < 0 || type > MT_PARSER_END)
        return {};
    return kTagNames[static_cast<size_t>(type)];
}

std::string_view MarkupAttributeName(int type) {
    if (type < 0 || type > MA_NONE)
        return {};
    return kAttributeNames[static_cast<size_t>(type)];
}

// Adding 1 to an opening type gives its closing type only when this returns true: IMG + 1 is 57,
// which is KBD, and INPUT + 1 is 102, which is SELECT. Pass opening types only, because closing
// types and markers such as MT_COMMENT return true as well.
bool MarkupTagCloses(int type) {
    return type != MT_IMG && type != MT_INPUT;
}

// Walks the name table in type order, so "font" is compared with each opening name until it
// matches at 34. A name that still has its slash gives MT_UNKNOWN, so the caller strips it first;
// an empty name matches nothing because the lengths differ.
int FindMarkupTag(std::string_view name) {
    // Opening types are those whose name does not start with "/".
    for (int type = MT_A; type < MT_PARSER_END; ++type) {
        const std::string_view candidate = kTagNames[static_cast<size_t>(type)];
        // front() needs a non-empty name, so no table slot in this range may be left blank.
        if (candidate.front() != '/' && IsWrittenTag(type) && EqualNoCase(candidate, name))
            return type;
    }
    return MT_UNKNOWN;
}

std::span<const MarkupAttributeType> MarkupTagAttributes(int type) {
    switch (type) {
    case MT_A:
        return kA;
    case MT_FONT:
        return kFont;
    case MT_FORM:
        return kForm;
    case MT_HR:
        return kHr;
    case MT_IMG:
        return kImg;
    case MT_INPUT:
        return kInput;
    case MT_LI:
    case MT_ALIGN:
        return kType;
    case MT_O:
        return kO;
    case MT_OPTION:
        return kOption;
    case MT_P:
        return kP;
    case MT_PRE:
        return kPre;
    case MT_SELECT:
        return kSelect;
    case MT_TABLE:
        return kTable;
    case MT_TD:
    case MT_TH:
        return kCell;
    case MT_TEXTAREA:
        return kTextArea;
    case MT_DL:
    case MT_UL:
        return kList;
    // Closing types end up here too: 35, the closing FONT, accepts no attributes.
    default:
        return {};
    }
}

bool MarkupAttributeIsValueless(int type) {
    switch (type) {
    case MA_NOSHADE:
    case MA_CHECKED:
    case MA_SELECTED:
    case MA_DISABLED:
    case MA_MULTIPLE:
        return true;
    default:
        return false;
    }
}
