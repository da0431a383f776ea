#pragma once
// The settings sheet: the font page and the folder page with OK, Cancel and Apply. It writes the
// display's "config.ini" and media lists; Apply writes the changed pages and greys itself.
// GUI thread.

#include "platform/PropertySheet.h"

#include <filesystem>

class QPushButton;

class CPropSheet : public platform::PropertySheet {
public:
    // configPath: the display's "config.ini".
    CPropSheet(const platform::ResourceBundle& bundle, const std::filesystem::path& configPath,
               int startPage);

    QPushButton* ApplyButton() const { return m_apply; }
    void EnableApply();
    // Writes every changed page, folder page first, and greys Apply.
    void OnApply();

private:
    QPushButton* m_apply = nullptr;
};
