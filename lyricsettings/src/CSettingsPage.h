#pragma once
// A page of the settings sheet: it marks itself changed, which enables the sheet's Apply, and
// writes its settings when applied (Apply or OK). GUI thread.

#include "platform/PropertySheet.h"

#include <filesystem>

class CSettingsPage : public platform::PropertyPage {
public:
    CSettingsPage(const platform::ResourceBundle& bundle, UINT templateId,
                  std::filesystem::path configPath);

    bool IsChanged() const { return m_changed; }
    // Writes what changed and posts the display its notices; clears the changed marks.
    void Apply();

protected:
    // Marks the page changed (the sheet enables Apply).
    void SetModified();
    virtual void OnApply() = 0;
    void OnOK() override { Apply(); }

    const platform::ResourceBundle& Bundle() const { return m_bundle; }
    const std::filesystem::path& ConfigPath() const { return m_configPath; }

private:
    const platform::ResourceBundle& m_bundle;
    std::filesystem::path m_configPath;
    bool m_changed = false;
};

// Posts a notice to the running display, or else to the controller's message window; dropped
// when neither runs.
void PostDisplayNotice(WPARAM command, LPARAM value);
