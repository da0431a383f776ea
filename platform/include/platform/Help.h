#pragma once
// Help by context number: the pages of a help "file" are local HTML pages, and an injectable
// service opens them (the default in the program's help window; tests record the request).
//
// The manual of the help file "<folder>/Velotta.hlp" lives in "<folder>/Velotta.help/":
// "<context>.html" for HELP_CONTEXT and "index.html", the contents, for HELP_CONTENTS and
// HELP_FINDER.

#include <records/WinTypes.h>

#include <QString>

class QWidget;

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_FINDER = 0x000B;

namespace platform {

struct HelpRequest {
    QWidget* parent = nullptr;
    QString helpFile;
    UINT command = HELP_CONTEXT;
    DWORD context = 0;
    // The page that answers the request (HelpPagePath); empty when the manual has none.
    QString page;
};

class HelpService {
public:
    virtual ~HelpService() = default;
    // Shows the request's page (closes the help for HELP_QUIT); false when there is none.
    virtual bool Show(const HelpRequest& request) = 0;
};

// Installs service for the process (null: the default one); returns the one installed before.
HelpService* InstallHelpService(HelpService* service);

BOOL WinHelp(QWidget* parent, const QString& helpFile, UINT command, DWORD context);
// Opens one page of a manual by its path, as the contents are opened; FALSE when it is missing.
BOOL OpenHelpPage(QWidget* parent, const QString& page);

// The folder of the manual of a help file.
QString HelpFolder(const QString& helpFile);
// The page for a command and context; empty when no such page exists.
QString HelpPagePath(const QString& helpFile, UINT command, DWORD context);

} // namespace platform
