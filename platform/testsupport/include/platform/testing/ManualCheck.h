#pragma once
// Checks a program's manual as its help file's readers meet it: every help context the program
// opens has its page, the contents page leads to each of them, and every link between the
// manual's pages leads to a page that exists.

#include "platform/Help.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <span>

namespace platform::testing {

// What is wrong with the manual of helpFile for the contexts, one line each; empty when nothing.
inline QStringList ManualFaults(const QString& helpFile, std::span<const DWORD> contexts) {
    QStringList faults;
    const QString contents = HelpPagePath(helpFile, HELP_CONTENTS, 0);
    if (contents.isEmpty())
        faults << QStringLiteral("no contents page");
    const QDir folder(HelpFolder(helpFile));
    QStringList linkedFromContents;
    const QRegularExpression link(QStringLiteral(R"(href="([^"#:]+)(#[^"]*)?")"));
    for (const QString& name : folder.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile page(folder.filePath(name));
        if (!page.open(QIODevice::ReadOnly)) {
            faults << name + QStringLiteral(": cannot be read");
            continue;
        }
        const QString text = QString::fromUtf8(page.readAll());
        if (!text.contains(QStringLiteral("<title>")))
            faults << name + QStringLiteral(": no title");
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (!QFileInfo(folder.filePath(target)).isFile())
                faults << name + QStringLiteral(": link to missing ") + target;
            if (name == QStringLiteral("index.html"))
                linkedFromContents << target;
        }
    }
    for (DWORD context : contexts) {
        const QString page = HelpPagePath(helpFile, HELP_CONTEXT, context);
        if (page.isEmpty())
            faults << QStringLiteral("no page for help context %1").arg(context);
        else if (!linkedFromContents.contains(QFileInfo(page).fileName()))
            faults << QStringLiteral("the contents do not lead to %1").arg(context);
    }
    return faults;
}

} // namespace platform::testing
