#pragma once
// The document of one song window: it creates and owns the window's song in the engine and
// handles the commands that act on the song as a file or as a whole (new, open, save, save as,
// the recent files, lyric import and export, undo and redo, cut, copy, paste, delete, the
// selection commands) and the transport the song window and the play tool bar call. Its views
// are the song's panes, refreshed with hints: a track number 0..255 for one track, -1 for
// everything, -2 after the song was replaced, -3 after the selection or range changed.
//
// The recent files are one list for every window, kept in the settings record.
//
// GUI thread.

#include "PasteProposal.h"

#include "platform/Document.h"
#include "platform/MessageBox.h"

#include <records/WinTypes.h>

#include <functional>

class CMusic;
class ConfigSettings;
class QMainWindow;
class QMenu;
class QWidget;

namespace platform {
class ResourceBundle;
}

// View update hints.
inline constexpr LPARAM HINT_ALL = -1;
inline constexpr LPARAM HINT_NEW_SONG = -2;
inline constexpr LPARAM HINT_SELECTION = -3;

class COstraDoc : public platform::Document {
public:
    // Creates the song with the first free number and gives it the settings of "Config.ini";
    // without a free number it says "CreateMusic Error" and has no song (IsValid false).
    COstraDoc(ConfigSettings& settings, const platform::ResourceBundle& strings);
    ~COstraDoc() override;

    bool IsValid() const { return m_song != nullptr; }
    CMusic* GetMusic() const { return m_song; }
    ConfigSettings& Settings() const { return m_settings; }
    // The program's bundle: its strings and dialog templates.
    const platform::ResourceBundle& Strings() const { return m_strings; }
    // The song window: owner of the document's dialogs and message boxes, holder of its menu.
    void SetMusicFrame(QMainWindow* frame) { m_frame = frame; }
    QMainWindow* GetMusicFrame() const { return m_frame; }
    // Opens a path in a new song window (the application's); null: the command is off.
    void SetOpenInNewWindow(std::function<void(const QString&)> open) {
        m_openInNewWindow = std::move(open);
    }
    // The paste position the active pane proposes, -1 when it proposes none.
    void SetPasteStart(std::function<PasteProposal()> start) { m_pasteStart = std::move(start); }

    // Files. quiet: nothing shown and the recent files left alone (the print form).
    long OpenFile(const char* path, bool quiet = false);
    int SaveSong(const char* path, BYTE kind, short version);
    int SaveSongAs(QWidget* owner);
    void UpdateRecentFiles(const char* path);
    // Rewrites the recent-file items of the File menu: everything after position 15, then a
    // separator and one item per entry (commands 32870 and up).
    void RebuildRecentFileMenu(QMenu* fileMenu);
    // True when the command may go on (the song saved or its changes given up); icon: the
    // question's icon style.
    bool SavePrompt(UINT icon = MB_ICONQUESTION);

    // Transport; each 1 on success.
    int TogglePlay();
    int Stop();
    int Record();
    int ToggleAll();
    int SetRecordRegion();
    int NextMeasure();
    int PrevMeasure();

    int GetRecordMode() const { return m_recordMode; }
    void SetRecordMode(int mode) { m_recordMode = mode; }
    bool IsAllMode() const { return m_allMode != 0; }
    int GetOpenFilter() const { return m_openFilter; }
    int GetSaveAsFilter() const { return m_saveAsFilter; }
    void SetSaveAsFilter(int index) { m_saveAsFilter = index; }
    int GetLyricFilter() const { return m_lyricFilter; }

    // The panes' current tracks (event list, piano roll, score).
    WORD m_eventListTrack = 1;
    WORD m_pianoRollTrack = 1;
    WORD m_staffTrack = 1;

    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;

    // Commands.
    void OnFileNew(UINT);
    void OnFileOpen(UINT);
    void OnFileSave(UINT);
    void OnFileSaveAs(UINT);
    void OnRecentFile(UINT id);
    void OnOpenInNewWindow(UINT);
    void OnExportLyric(UINT);
    void OnImportLyric(UINT);
    void OnAutoImageChanges(UINT);
    void OnAutoArrangeLines(UINT);
    void OnEditUndo(UINT);
    void OnEditRedo(UINT);
    void OnClearUndo(UINT);
    void OnEditCut(UINT);
    void OnEditCopy(UINT);
    void OnEditPaste(UINT);
    void OnEditClear(UINT);
    void OnSelectAll(UINT);
    void OnDeselectAll(UINT);
    void OnReverseSelection(UINT);
    void OnSelectEvents(UINT);
    void OnSelectBeats(UINT);
    void OnFromThru(UINT);

    // Update handlers.
    void OnUpdateOpenInNewWindow(platform::CommandUI& ui);

private:
    // Message box of a string of the program with more lines after it.
    int Message(UINT textId, UINT style, const QString& more = {}) const;
    // The message of a failed read (0 not a song, 2 a newer version, else unreadable).
    void ReportReadFailure(long result, const QString& path) const;
    QString FileDialogFilter(UINT id) const;
    void SongReplaced();
    void AfterEdit(int wholeMeasures, LPARAM hint);
    void RefreshAfterUndo(const int* touched, bool redo);
    bool ChooseFile(bool save, UINT filterId, int& filterIndex, const QString& name,
                    const QString& extension, QWidget* owner, QString* path) const;

    ConfigSettings& m_settings;
    const platform::ResourceBundle& m_strings;
    int m_openFilter = 1;
    int m_saveAsFilter = 1;
    int m_lyricFilter = 1;
    int m_recordMode = 0;
    int m_allMode = 0;
    CMusic* m_song = nullptr;
    QMainWindow* m_frame = nullptr;
    std::function<void(const QString&)> m_openInNewWindow;
    std::function<PasteProposal()> m_pasteStart;
};
