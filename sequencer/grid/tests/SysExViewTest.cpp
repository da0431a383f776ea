// The system-exclusive pane: editing entries as hexadecimal text, deleting, importing,
// exporting and receiving them, and undoing each of these.

#include "grid/CSysExView.h"

#include "rOstraIds.h"

#include "DocumentFixture.h"

#include "seqcore/CMIDIInDeviceManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using platform::testing::ScriptedDialogs;

// Works the system-exclusive pane through its own controls and compares what it shows with what
// the song stores. Slots are prepared either directly in the song with Fill or through the pane
// with ApplyText, which selects, opens for editing, types and applies. Answers for message boxes,
// file choosers and dialogs are queued before the button press that needs them, because those run
// inside the press. Undo is then called on the song to see how far one step reaches.
class SysExViewTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        UseBothOutputs();
        // The tests undo their changes, so the song is given room for ten steps.
        ASSERT_TRUE(song->SetUndoLevel(10));
        view = std::make_unique<CSysExView>(nullptr);
        document->AddView(view.get());
        view->OnInitialUpdate();
    }
    // The view is registered with the document, which belongs to the base fixture, so it is
    // destroyed while the document still exists.
    void TearDown() override {
        view.reset();
        DocumentFixture::TearDown();
    }
    template <typename Widget>
    Widget* Control(int id) const {
        auto* widget = platform::GetDlgItemAs<Widget>(view.get(), id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // Qt's click() does nothing on a disabled button, so a press has an effect only when the pane
    // allows it.
    void Press(int id) { Control<QPushButton>(id)->click(); }
    // The list has one row for each slot, so the row number is the slot number.
    void Select(int slot) { Control<QListWidget>(ctl::sysex::Slots)->setCurrentRow(slot); }
    QString Line(int slot) const {
        return Control<QListWidget>(ctl::sysex::Slots)->item(slot)->text();
    }
    QString Hex() const { return Control<QPlainTextEdit>(ctl::sysex::Hex)->toPlainText(); }
    // This writes to the song behind the view's back, so the list has to be filled again before a
    // test reads or selects the entry.
    void Fill(int slot, const Bytes& bytes, const char* name = "entry") {
        ASSERT_TRUE(song->InsertSysEx(WORD(slot), 0));
        ASSERT_TRUE(song->SetSysExData(WORD(slot), bytes.data(), DWORD(bytes.size())));
        ASSERT_TRUE(song->SetSysExName(WORD(slot), name));
        view->FillList(-1);
    }
    // An unused slot gives no data and comes back as an empty vector. Tests that care about the
    // difference ask IsSysExUsed.
    Bytes Stored(int slot) const {
        const BYTE* data = song->GetSysExData(WORD(slot), 1);
        return data ? Bytes(data, data + song->GetSysExSize(WORD(slot))) : Bytes{};
    }
    // Edit, type the text, apply.
    void ApplyText(int slot, const QString& text) {
        Select(slot);
        // Edit comes before the text, since outside edit mode the fields are read-only and there
        // is nothing to apply.
        Press(ctl::sysex::Edit);
        Control<QPlainTextEdit>(ctl::sysex::Hex)->setPlainText(text);
        Press(ctl::sysex::Apply);
    }

    std::unique_ptr<CSysExView> view;
};

TEST_F(SysExViewTest, ApplyingHexTextAsksOnlyWhatTheBytesNeed) {
    // The first text needs no question. "41 10" lacks both F0 and F7, and two Yes answers add
    // them. "F0 7E 7" lacks only F7; No keeps it that way, with the single digit read as 07. In
    // the last one the body sums to 0x40 + 0x7F = 191, which is 63 past a multiple of 128, so the
    // checksum is 128 - 63 = 65 = 0x41.
    const struct {
        const char* text;
        std::vector<int> answers;
        Bytes stored;
        std::vector<UINT> asked;
    } cases[] = {
        {"f0 41 10 42 12 40 00 7f 00 41 f7",
         {},
         {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
         {}},
        {"41 10", {IDYES, IDYES}, {0xF0, 0x41, 0x10, 0xF7}, {61237, 61238}},
        {"F0 7E 7", {IDNO}, {0xF0, 0x7E, 0x07}, {61238}},
        {"F0 41 10 42 12 40 00 7F 00 13 F7",
         {IDYES},
         {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
         {61239}},
    };
    int slot = 10;
    for (const auto& c : cases) {
        // The record of boxes grows over the cases, so the questions of this case start at the
        // present size.
        const std::size_t before = boxes.Asked().size();
        for (int answer : c.answers)
            boxes.Answer(answer);
        ApplyText(slot, c.text);
        EXPECT_EQ(Stored(slot), c.stored) << c.text;
        std::vector<UINT> asked;
        for (std::size_t i = before; i < boxes.Asked().size(); ++i)
            asked.push_back(boxes.Asked()[i].textId);
        EXPECT_EQ(asked, c.asked) << c.text;
        ++slot;
    }
    // This reads the last box asked, so the checksum case has to stay the last of the cases.
    EXPECT_EQ(boxes.Asked().back().text.toStdString(),
              "The checksum 13 is not right. Use 41 instead?");
    // ApplyText gives no name, so the line ends after the port. The cases filled slots 10 to 13 in
    // turn, one undo step each, which is why a single undo empties 13 and leaves 12.
    EXPECT_EQ(Line(10), "010 - Port 001 - ");
    song->Undo(nullptr);
    EXPECT_FALSE(song->IsSysExUsed(13)) << "one undo step takes the new entry away";
    EXPECT_TRUE(song->IsSysExUsed(12));
}

TEST_F(SysExViewTest, BadCharacterChangesNothing) {
    Fill(4, {0xF0, 0x01, 0xF7}, "kept");
    // Taken after Fill, so that only a step added by the refused edit could change it.
    const int undoTop = song->GetUndoStackTop();
    Select(4);
    Press(ctl::sysex::Edit);
    Control<QLineEdit>(ctl::sysex::Name)->setText("renamed");
    // G is no hexadecimal digit. The edit is refused as a whole, so the valid new name is dropped
    // too.
    Control<QPlainTextEdit>(ctl::sysex::Hex)->setPlainText("F0 G1 F7");
    Press(ctl::sysex::Apply);
    ASSERT_EQ(Shown(), std::vector<UINT>{61236});
    EXPECT_EQ(Stored(4), (Bytes{0xF0, 0x01, 0xF7}));
    EXPECT_STREQ(song->GetSysExName(4, nullptr), "kept");
    EXPECT_EQ(song->GetUndoStackTop(), undoTop) << "no undo step for a refused edit";
    EXPECT_EQ(Hex(), "F0 01 F7 ") << "the stored bytes are shown again";

    ApplyText(20, "zz"); // an unused entry stays unused
    EXPECT_FALSE(song->IsSysExUsed(20));
}

TEST_F(SysExViewTest, LongEntryKeepsItsBytesWhenOnlyTheNameChanges) {
    Bytes large(30000);
    // The remainder keeps the values below 0x80, as MIDI requires of the data bytes between F0 and
    // F7.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = BYTE(i % 128);
    large.front() = 0xF0;
    large.back() = 0xF7;
    Fill(3, large);
    Select(3);
    // Each byte takes two digits and a blank: 30000 * 3 = 90000 characters.
    EXPECT_EQ(Hex().size(), 90000) << "every byte is shown";
    Press(ctl::sysex::Edit);
    Control<QLineEdit>(ctl::sysex::Name)->setText("Bulk dump");
    Press(ctl::sysex::Apply);
    EXPECT_TRUE(boxes.Asked().empty()) << "unchanged bytes are not checked again";
    EXPECT_EQ(Stored(3), large);
    EXPECT_STREQ(song->GetSysExName(3, nullptr), "Bulk dump");
    EXPECT_EQ(Line(3), "003 - Port 001 - Bulk dump");

    // With the checksum test off, the one question left is about the missing F7, and one answer is
    // enough. The added 00 follows the old F7, so the dump no longer ends with it; No stores the
    // 30001 bytes as they are.
    Control<QCheckBox>(ctl::sysex::Checksum)->setChecked(false);
    boxes.Answer(IDNO);
    ApplyText(3, Hex() + "00"); // a changed text is read whole
    EXPECT_EQ(Stored(3).size(), 30001u);
}

TEST_F(SysExViewTest, DeleteAllIsOneUndoStep) {
    Fill(1, {0xF0, 0x01, 0xF7}, "one");
    Fill(7, {0xF0, 0x07, 0xF7}, "seven");
    Fill(200, {0xF0, 0x7F, 0x7F, 0xF7}, "last");
    ASSERT_TRUE(song->SetSysExAuto(7, 1));
    // The automatic flag was set directly in the song, so the list must be filled again to show
    // it.
    view->FillList(7);
    EXPECT_EQ(Line(7), "007 - Port 001 - [Auto] - seven");
    Press(ctl::sysex::DeleteAll);
    for (int slot : {1, 7, 200})
        EXPECT_FALSE(song->IsSysExUsed(WORD(slot))) << slot;
    // A line with nothing but the number marks an unused slot.
    EXPECT_EQ(Line(200), "200");
    EXPECT_FALSE(Control<QPushButton>(ctl::sysex::DeleteAll)->isEnabled());
    // One call has to bring back three entries with their bytes, which shows that the deletions
    // share a step.
    song->Undo(nullptr);
    EXPECT_EQ(Stored(1), (Bytes{0xF0, 0x01, 0xF7}));
    EXPECT_EQ(Stored(7), (Bytes{0xF0, 0x07, 0xF7}));
    EXPECT_EQ(Stored(200), (Bytes{0xF0, 0x7F, 0x7F, 0xF7}));
    EXPECT_STREQ(song->GetSysExName(200, nullptr), "last");
}

TEST_F(SysExViewTest, DeleteOneAndUndo) {
    Fill(5, {0xF0, 0x05, 0xF7}, "five");
    Select(5);
    // The button follows the selected slot: enabled while it is used, and disabled once the
    // deletion has emptied it, although the selection stays.
    EXPECT_TRUE(Control<QPushButton>(ctl::sysex::Delete)->isEnabled());
    Press(ctl::sysex::Delete);
    EXPECT_FALSE(song->IsSysExUsed(5));
    EXPECT_EQ(Line(5), "005");
    EXPECT_FALSE(Control<QPushButton>(ctl::sysex::Delete)->isEnabled());
    song->Undo(nullptr);
    EXPECT_EQ(Stored(5), (Bytes{0xF0, 0x05, 0xF7}));
}

TEST_F(SysExViewTest, ImportIsUndoableAndExportWritesTheBytes) {
    const std::string in = folder.File("in.syx");
    const Bytes dump{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the import reads it.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(dump.data()), std::streamsize(dump.size()));
    Fill(2, {0xF0, 0x02, 0xF7});
    files.Answer(QString::fromStdString(in));
    boxes.Answer(IDYES);
    Select(2);
    Press(ctl::sysex::Import);
    EXPECT_EQ(Shown(), std::vector<UINT>{22}) << "overwriting an entry is asked";
    EXPECT_EQ(Stored(2), dump);
    EXPECT_EQ(Hex(), "F0 43 10 4C 00 00 7E 00 F7 ");

    const std::string out = folder.File("out.syx");
    files.Answer(QString::fromStdString(out));
    // Slot 2 is still selected and now holds the imported dump, so the exported file must match
    // it.
    Press(ctl::sysex::Export);
    std::ifstream written(out, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(written), {}), dump);
    EXPECT_EQ(files.Asked().back().defaultExtension, "syx");

    // A single undo goes back past the import, so the export added no step of its own.
    song->Undo(nullptr);
    EXPECT_EQ(Stored(2), (Bytes{0xF0, 0x02, 0xF7})) << "the entry before the import";
}

TEST_F(SysExViewTest, ReceiveCapturesTheLastDumpFromTheInputs) {
    ASSERT_TRUE(song->SetNumInPorts(1));
    ASSERT_TRUE(song->SetInPortDevice(0, 1));
    // The script runs while the Receive dialog is open, and Accept closes it with OK after the
    // checks.
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_FALSE(Item<QPushButton>(d, IDOK)->isEnabled()) << "nothing received yet";
        // The dumps have 3 and 5 bytes, so the text "5 bytes received." shows that the later one
        // replaced the earlier.
        for (const Bytes& dump : {Bytes{0xF0, 0x01, 0xF7}, Bytes{0xF0, 0x41, 0x10, 0x42, 0xF7}}) {
            // The dump comes in on another thread, as from a MIDI driver. Joining before the next
            // one fixes their order.
            std::thread input([&] { in1->Inject(dump); });
            input.join();
        }
        // The dialog takes up the received data through the event loop, so pending events must run
        // before its controls are checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Item<QPushButton>(d, IDOK)->isEnabled());
        EXPECT_EQ(Item<QLabel>(d, ctl::sysex::Received)->text(), "5 bytes received.");
    }));
    Select(9);
    Press(ctl::sysex::Receive);
    EXPECT_EQ(Stored(9), (Bytes{0xF0, 0x41, 0x10, 0x42, 0xF7}));
    EXPECT_FALSE(Control<QLineEdit>(ctl::sysex::Name)->isReadOnly()) << "open for its name";
    EXPECT_FALSE(song->GetMIDIInHdr(0)->flags & MHDR_INQUEUE) << "the buffer came back";
    song->Undo(nullptr);
    EXPECT_FALSE(song->IsSysExUsed(9));
}

TEST_F(SysExViewTest, PlayingLocksTheListAndPrintingIsRefused) {
    Fill(0, {0xF0, 0xF7});
    EXPECT_TRUE(Control<QListWidget>(ctl::sysex::Slots)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(ctl::sysex::Name)->isReadOnly());
    // The state is set by hand, so the controls can be checked without anything being played.
    view->EnableControls(CSysExView::CS_PLAYING);
    for (int id : {ctl::sysex::Slots, ctl::sysex::Receive, ctl::sysex::Send, ctl::sysex::DeleteAll,
                   ctl::sysex::Edit, ctl::sysex::Import})
        EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;
    view->EnableControls(CSysExView::CS_STOPPED);
    for (int id : {ctl::sysex::Slots, ctl::sysex::Receive, ctl::sysex::Edit, ctl::sysex::Import})
        EXPECT_TRUE(Control<QWidget>(id)->isEnabled()) << id;

    // The pane reports both commands as handled and answers each with a message, which is why the
    // same text is expected twice.
    EXPECT_TRUE(view->OnCmdMsg(cmd::FilePrint, nullptr));
    EXPECT_TRUE(view->OnCmdMsg(cmd::FilePrintPreview, nullptr));
    EXPECT_EQ(Shown(), (std::vector<UINT>{61280, 61280}));
}

} // namespace

namespace {

TEST_F(SysExViewTest, TheFrameGreysOutsideEditModeWhileItsFieldsStayUsable) {
    Fill(0, Bytes(3000, 0x11));
    Select(0);
    view->resize(500, 500);
    // The positions compared below exist only once the view is shown and its posted layout events
    // are delivered.
    view->show();
    QCoreApplication::sendPostedEvents();
    auto* frame = Control<QWidget>(ctl::sysex::Frame);
    auto* hex = Control<QPlainTextEdit>(ctl::sysex::Hex);
    // Comparing in screen coordinates works whatever widget a field belongs to. The fields only
    // lie over the frame: Qt disables children along with their parent, so they could not stay
    // enabled inside a disabled frame.
    const auto inFrame = [&](QWidget* field) {
        const QRect area(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        return area.contains(QRect(field->mapToGlobal(QPoint(0, 0)), field->size()));
    };
    for (QWidget* field : {static_cast<QWidget*>(hex), Control<QWidget>(ctl::sysex::Name),
                           Control<QWidget>(ctl::sysex::Edit), Control<QWidget>(ctl::sysex::Apply)})
        EXPECT_TRUE(inFrame(field)) << field->objectName().toStdString();

    EXPECT_FALSE(frame->isEnabled());
    EXPECT_TRUE(hex->isEnabled()) << "the bytes can be scrolled and copied";
    EXPECT_TRUE(hex->isReadOnly());
    EXPECT_TRUE(Control<QWidget>(ctl::sysex::Edit)->isEnabled());
    Press(ctl::sysex::Edit);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_FALSE(hex->isReadOnly());
    // Cancel leaves edit mode: the frame greys and the text is read-only again, yet still enabled.
    Press(ctl::sysex::Cancel);
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_TRUE(hex->isReadOnly());
    EXPECT_TRUE(hex->isEnabled());
}

} // namespace
