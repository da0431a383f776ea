/*
 * Builds a tree of menu items from indented text. ParseItem classifies each remaining line as
 * separator, command or popup, and ParseMenuTemplate keeps a stack of open popups to find the list
 * the item joins. The first bad line ends the parse without a menu.
 */
#include "platform/MenuTemplate.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {
namespace {

int IndentOf(QStringView line) {
    int columns = 0;
    for (QChar c : line) {
        if (c == u' ')
            ++columns;
        else if (c == u'\t')
            columns += 4;
        else
            break;
    }
    return columns;
}

// One line of the text form; false when it is malformed.
bool ParseItem(const QString& content, MenuItem& item) {
    // The greedy text part puts the split at the last fitting =, so "a=b = 12 grayed" gives the
    // text "a=b" and the id 12.
    static const QRegularExpression command(
        QStringLiteral(R"(^(.*\S)\s*=\s*(\d{1,5})((?:\s+(?:grayed|checked))*)$)"));
    if (content == u"-") {
        item.kind = MenuItem::Kind::Separator;
        return true;
    }
    const auto match = command.match(content);
    if (match.hasMatch()) {
        item.kind = MenuItem::Kind::Command;
        item.id = match.captured(2).toUInt();
        const QString flags = match.captured(3);
        item.grayed = flags.contains(QStringLiteral("grayed"));
        item.checked = flags.contains(QStringLiteral("checked"));
        item.text = match.captured(1);
    } else if (content.contains(u'=')) {
        // A popup title cannot hold =, so a mistyped command is reported and not taken for a
        // popup.
        return false;
    } else {
        item.kind = MenuItem::Kind::Popup;
        item.text = content;
    }
    item.text.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    return true;
}

} // namespace

std::optional<MenuTemplate> ParseMenuTemplate(const QString& text, int* errorLine) {
    MenuTemplate menu;
    struct Level {
        int ownerIndent;
        std::vector<MenuItem>* items;
    };
    std::vector<Level> levels{{-1, &menu}};
    int lastIndent = -1;
    bool lastOpensPopup = true;
    const auto lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString content = lines[n].trimmed();
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        const int indent = IndentOf(lines[n]);
        MenuItem item;
        // Only a popup may have deeper lines below it.
        if (!ParseItem(content, item) || (indent > lastIndent && !lastOpensPopup)) {
            if (errorLine)
                *errorLine = int(n + 1);
            return std::nullopt;
        }
        // With owners at -1, 0 and 4, a line at 4 drops the last and joins the popup at 0; the
        // root's -1 is below every indent, so the stack never empties. This must precede
        // push_back, which may move the items that deeper levels point into.
        while (levels.back().ownerIndent >= indent)
            levels.pop_back();
        auto& items = *levels.back().items;
        items.push_back(std::move(item));
        lastIndent = indent;
        lastOpensPopup = items.back().kind == MenuItem::Kind::Popup;
        if (lastOpensPopup)
            levels.push_back({indent, &items.back().items});
    }
    return menu;
}

} // namespace platform
