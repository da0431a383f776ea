#pragma once
// The pane of a song's system-exclusive window: the 256 entries of the song's bank in a list,
// the selected entry's name, port, automatic flag and bytes (as hexadecimal text) in a frame
// that is read-only until Edit, and the commands that send, receive, import, export and delete
// entries. Every change but an import is recorded for undo.
//
// An edited entry keeps its bytes unless its hexadecimal text was changed; changed text is
// checked whole before anything in the song changes.
//
// GUI thread. The song's status notices (playing, stopped) may arrive on other threads: the
// pane posts them to itself.

#include "editwindow/EditPane.h"

#include "seqcore/MusicCallback.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace platform {
class ResourceBundle;
struct FileDialogRequest;
} // namespace platform

class CSysExView : public QWidget, public SongPane {
public:
    // The states of EnableControls.
    enum ControlState : UINT {
        CS_PLAYING = 0,
        CS_STOPPED = 1,
        CS_UNUSED = 2,
        CS_USED = 3,
        CS_EDIT = 4,
        CS_LEAVE_EDIT = 5,
        CS_LOCK = 6,
        CS_UNLOCK = 7,
    };

    explicit CSysExView(QWidget* parent);
    ~CSysExView() override;

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, LPARAM hint, void* hintObject) override;
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;

    // -1 rebuilds every line, else the slot's line.
    void FillList(int slot);
    // -1: the selected slot.
    void ShowSlot(int slot);
    void EnableControls(UINT state);

    // The list line of an entry.
    static QString SlotLine(CMusic* song, const platform::ResourceBundle& strings, int slot);

    void OnEdit();
    void OnApply();
    void OnCancelEdit();
    void OnSend();
    void OnSendAll();
    void OnReceive();
    void OnDelete();
    void OnDeleteAll();
    void OnImport();
    void OnExport();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static BOOL StatusProc(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3);
    const platform::ResourceBundle& Strings() const;
    QWidget* Item(int id) const;
    template <typename Widget>
    Widget* ItemAs(int id) const {
        return qobject_cast<Widget*>(Item(id));
    }
    int SelectedSlot() const;
    void SelectSlot(int slot);
    void OnSelectionChange();
    void FillPorts();
    void FollowTransport();
    // The bytes of the edited text after its checks and questions; false when the apply ends.
    bool EditedBytes(std::vector<BYTE>& bytes);
    int Ask(UINT textId, const QString& text = {});
    void SendEntry(int slot);
    // Puts bytes into the slot as a new entry (asking before it replaces a used one), as one
    // undo step; false when it did not.
    bool ReplaceEntry(int slot, const std::vector<BYTE>& bytes);
    platform::FileDialogRequest FileRequest(bool save);

    CMusic* m_song = nullptr;
    QWidget* m_page = nullptr;
    // The entry's fields and the space of the frame they lie over.
    QWidget* m_entry = nullptr;
    QWidget* m_entrySpace = nullptr;
    bool m_editMode = false;
    // The hexadecimal text ShowSlot put in the editor: text still equal to it leaves the bytes.
    QString m_shownHex;
    int m_statusKey = -1;
};

// Installs the system-exclusive pane's maker.
void InstallSysExPane();
