#pragma once
// The tags and attributes of the lyric page markup: their type numbers, the names the token
// viewer shows, and which attributes each tag accepts.

#include <span>
#include <string_view>

// Tag types. A closing tag has its opening type + 1; IMG and INPUT have no closing form.
enum MarkupTagType : int {
    MT_UNKNOWN = 0,
    MT_NONE = 1,
    MT_A = 2,
    MT_ADDRESS = 4,
    MT_B = 6,
    MT_BLOCKQUOTE = 8,
    MT_BODY = 10,
    MT_BR = 12,
    MT_CAPTION = 14,
    MT_CENTER = 16,
    MT_CITE = 18,
    MT_CODE = 20,
    MT_DD = 22,
    MT_DFN = 24,
    MT_DIR = 26,
    MT_DL = 28,
    MT_DT = 30,
    MT_EM = 32,
    MT_FONT = 34,
    MT_HEAD = 36,
    MT_H1 = 38,
    MT_H2 = 40,
    MT_H3 = 42,
    MT_H4 = 44,
    MT_H5 = 46,
    MT_H6 = 48,
    MT_HR = 50,
    MT_HTML = 52,
    MT_I = 54,
    MT_IMG = 56,
    MT_KBD = 57,
    MT_LI = 59,
    MT_MENU = 61,
    MT_OL = 63,
    MT_P = 65,
    MT_PRE = 67,
    MT_SAMP = 69,
    MT_STRONG = 71,
    MT_SUB = 73,
    MT_SUP = 75,
    MT_TABLE = 77,
    MT_TD = 79,
    MT_TH = 81,
    MT_TITLE = 83,
    MT_TR = 85,
    MT_TT = 87,
    MT_U = 89,
    MT_O = 91,
    MT_UL = 93,
    MT_VAR = 95,
    MT_ALIGN = 97,
    MT_PLAIN_TEXT = 99,
    MT_COMMENT = 100,
    MT_INPUT = 101,
    MT_SELECT = 102,
    MT_FORM = 104,
    MT_OPTION = 106,
    MT_TEXTAREA = 108,
    MT_PARSER_END = 110,
};

// Attribute types.
enum MarkupAttributeType : int {
    MA_HREF = 0,
    MA_NAME,
    MA_WIDTH,
    MA_HEIGHT,
    MA_NOSHADE,
    MA_SIZE,
    MA_COLOR,
    MA_BACKGROUND,
    MA_FACE,
    MA_ALIGN,
    MA_SRC,
    MA_ALT,
    MA_ISMAP,
    MA_TYPE,
    MA_CELLSPACING,
    MA_BORDER,
    MA_COLSPAN,
    MA_ROWSPAN,
    MA_COMPACT,
    MA_VALUE,
    MA_CHECKED,
    MA_MAXLENGTH,
    MA_MULTIPLE,
    MA_ACTION,
    MA_METHOD,
    MA_ENCTYPE,
    MA_SELECTED,
    MA_DISABLED,
    MA_COLS,
    MA_ROWS,
    MA_NONE, // no attribute open
};

// The name of a tag type as the viewer shows it ("/FONT" for a closing FONT); "" out of range.
std::string_view MarkupTagName(int type);

// The name of an attribute type; "" out of range.
std::string_view MarkupAttributeName(int type);

// The opening tag type whose name is `name` (either case), or MT_UNKNOWN. Names that are not
// written in pages (UNKNOWN, NONE, PLAIN_TEXT, COMMENT, PARSER_END) are not found.
int FindMarkupTag(std::string_view name);

// Whether the opening tag `type` has a closing form.
bool MarkupTagCloses(int type);

// The attribute types that opening tag `type` accepts, in table order; empty for most tags.
std::span<const MarkupAttributeType> MarkupTagAttributes(int type);

// Whether an attribute of this type is written without a value (NOSHADE, CHECKED, ...).
bool MarkupAttributeIsValueless(int type);
