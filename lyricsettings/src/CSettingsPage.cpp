/*
 * Keeps the changed mark that decides whether a page writes, and finds the window that gets its
 * notices. SetModified sets the mark and enables the sheet's button; Apply runs the page's own
 * OnApply and clears the mark only afterwards.
 */
#include "CSettingsPage.h"

#include "CPropSheet.h"

#include "platform/WindowMessages.h"

CSettingsPage::CSettingsPage(const platform::ResourceBundle& bundle, UINT templateId,
                             std::filesystem::path configPath)
    : PropertyPage(bundle, templateId), m_bundle(bundle), m_configPath(std::move(configPath)) {}

void CSettingsPage::Apply() {
    if (!IsOpened() || !m_changed)
        return;
    OnApply();
    m_changed = false;
}

void CSettingsPage::SetModified() {
    m_changed = true;
    if (auto* sheet = dynamic_cast<CPropSheet*>(Sheet()))
        sheet->EnableApply();
}

void PostDisplayNotice(WPARAM command, LPARAM value) {
    // The display is found by its class alone, whatever its title reads.
    HWND target = platform::FindWindow("ZENT3LYRIC", nullptr);
    if (target == nullptr) {
        // The controller's message window is a child of its main window, so that one has to be
        // found first.
        if (HWND remote = platform::FindWindow("ZENT3REMOTE", nullptr))
            target = platform::FindWindowEx(remote, nullptr, "MSG_REMOTE", "MESSAGE");
    }
    if (target != nullptr)
        platform::PostMessage(target, WM_USER, command, value);
}
