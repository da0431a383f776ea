// The editors' dialogs as the song window and the piano roll open them, with their pictures for
// a screens run.
#include "editors/CNoteEditDlg.h"
#include "editors/CQuantizeDlg.h"

#include "DocumentFixture.h"
#include "platform/testing/Screens.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using EditorScreens = DocumentFixture;

// Each dialog runs modally, so the handler that inspects and closes it is queued before DoModal is
// called.
TEST_F(EditorScreens, QuantizeAndNoteEditDialogsOpenWithTheirTemplates) {
    shelltest::FillSong(song);
    auto picture = [&](const char* screen, int control) {
        // The captures are copies because this handler runs after picture has returned. It closes
        // the dialog itself, and without that DoModal would not come back.
        return [=, this](QDialog& d) {
            EXPECT_TRUE(Item<QWidget>(d, control)->isVisible()) << screen;
            // Pending layout and show events are delivered first, so that the size and the saved
            // picture are those of the finished dialog.
            QCoreApplication::sendPostedEvents();
            d.adjustSize();
            EXPECT_TRUE(platform::testing::SaveScreen(d.grab().toImage(), screen));
            d.reject();
            return IDCANCEL;
        };
    };
    CQuantizeDlg quantize(song, *strings);
    // The control checked for visibility shows that the template's contents were built, not just
    // an empty window.
    dialogs.Then(picture("quantize-dialog", CQuantizeDlg::IDC_AFTER));
    EXPECT_EQ(quantize.DoModal(), IDCANCEL);
    EXPECT_EQ(quantize.windowTitle(), "Quantize");

    CNoteEditDlg note(*strings);
    note.m_measure = 3;
    note.m_beat = 2;
    note.m_tick = 120;
    note.m_key = 64;
    note.m_velocity = 100;
    note.m_length = 240;
    note.m_channel = 1;
    dialogs.Then(picture("note-edit-dialog", CNoteEditDlg::IDC_KEY_TEXT));
    EXPECT_EQ(note.DoModal(), IDCANCEL);
    EXPECT_EQ(note.windowTitle(), "Note");
}

} // namespace
