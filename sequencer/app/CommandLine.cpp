/*
 * Sorts the arguments in one pass into switches, which set their field at once, and plain values,
 * which get their meaning after the loop, when the action is known. Switches may therefore stand
 * before or after the file, and the last action switch wins.
 */
#include "CommandLine.h"

namespace {

// The switch an argument names ("/p", "-nologo"), or an empty string for a file or a value.
QString SwitchOf(const QString& argument) {
    static const QStringList known = {"p",          "pt",          "dde",       "nologo",
                                      "unregister", "unregserver", "embedding", "automation"};
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-'))
        return {};
    const QString name = argument.mid(1).toLower();
    // An unknown switch counts as a value, so a path such as "/home/a.song" still arrives as the
    // file.
    return known.contains(name) ? name : QString();
}

} // namespace

CommandLine CommandLine::Parse(const QStringList& arguments) {
    CommandLine line;
    QStringList values;
    for (const QString& argument : arguments) {
        const QString name = SwitchOf(argument);
        if (name.isEmpty())
            values << argument;
        else if (name == QLatin1String("p"))
            line.action = PRINT;
        else if (name == QLatin1String("pt"))
            line.action = PRINT_TO;
        else if (name == QLatin1String("dde"))
            line.action = DDE;
        else if (name == QLatin1String("nologo"))
            line.showSplash = false;
        else if (name.startsWith(QLatin1String("unreg")))
            line.action = UNREGISTER;
        else
            line.embedded = true;
    }
    if (!values.isEmpty()) {
        line.file = values.front();
        if (line.action == NEW)
            line.action = OPEN;
        // "/pt a.song P1 D1" gives file "a.song" and printer "P1"; later values are dropped.
        if (line.action == PRINT_TO && values.size() > 1)
            line.printer = values.at(1);
    }
    if (line.embedded || line.action == PRINT || line.action == PRINT_TO)
        line.showSplash = false;
    return line;
}
