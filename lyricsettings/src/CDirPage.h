#pragma once
// The folder page of the settings sheet: the folders whose pictures, AVI/FLC clips and MPEG
// clips the display plays, picked from the file system's folders or typed. Apply writes each
// changed kind's folders and list files anew and tells the running display to re-read them.
// GUI thread.

#include "CDirList.h"
#include "CSettingsPage.h"

#include <array>

class QFileSystemModel;
class QListWidget;

class CDirPage : public CSettingsPage {
public:
    CDirPage(const platform::ResourceBundle& bundle, const std::filesystem::path& configPath);

    int CurrentKind() const { return m_kind; }

protected:
    bool OnInitDialog() override;
    void OnApply() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* List() const;
    // Adds folder unless the list holds it (folder names differ by letter case here); true when
    // added.
    bool AddFolder(const QString& folder);
    void RemoveSelected();
    void AddTyped();
    void SwitchKind(int kind);
    // The list box's entries become the current kind's folders.
    void ListToFolders();
    void ShowFolders();
    void MarkChanged();

    int m_kind = 0;
    std::array<CDirList, 3> m_lists;
    std::array<bool, 3> m_changed{};
    QFileSystemModel* m_folders = nullptr;
};
