#pragma once
// The editing dialogs over a song document with scripted dialog, message box and help
// services: a real song (notes, a controller run, several tempos, meters and keys) written as a
// MIDI file and read back into the document's song.

#include "ControlsLibrarySuite.h"
#include "dialogs/EditingDialogsService.h"

#include "DocumentFixture.h"

#include "seqcore/CTrack.h"

#include <QLineEdit>
#include <QSpinBox>

class DialogFixture : public ControlsLibrarySuite<DocumentFixture> {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        service = std::make_unique<CEditingDialogsService>(*strings);
        ASSERT_TRUE(song->SetUndoLevel(8));
    }

    // The song the screens show: written to a MIDI file and read back.
    void LoadRealSong() {
        CMusic* source = engine.CreateMusic(-1);
        ASSERT_NE(source, nullptr);
        shelltest::FillSong(source);
        CTrack* track = source->GetTrack(short(1));
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(track->InsertEvent(long(i) * 120, 0, 0, 0x0007B0u | DWORD(i * 8) << 16, 0,
                                           0, nullptr, 0));
        ASSERT_TRUE(source->SetTempo(0, 96.0f));
        ASSERT_TRUE(source->InsertTempo(1920L, 120.0f, 1));
        ASSERT_TRUE(source->InsertTempo(2880L, 132.5f, 1));
        ASSERT_TRUE(source->InsertMeter(3840L, 8, 6, 32, 8, 1));
        source->UpdateMeasure();
        ASSERT_TRUE(source->InsertKey(1920L, -3, 0, 1));
        const std::string path = folder.File("real.mid");
        ASSERT_EQ(source->Save(path.c_str(), 3, 1), 1);
        ASSERT_EQ(song->Load(path.c_str()), 1);
        ASSERT_TRUE(song->SetFromThru(480, 2400, 0));
        // The file's tracks come back as tracks 0 (channel 1, with the controllers) and 1.
        ASSERT_EQ(song->GetNumTracks(), 2);
        // The meta track as the song rebuilds it (a file's tempo values may round otherwise).
        song->UpdateTempoMSec(0);
        song->GenerateMetaTrack();
        song->GetTrack(short(0))->Select();
        song->GetTrack(short(1))->Select();
    }

    template <typename Widget = QLineEdit>
    static Widget* Edit(QDialog& dialog, int id) {
        return Item<Widget>(dialog, id);
    }
    static void Type(QDialog& dialog, int id, const QString& text) {
        auto* edit = Item<QLineEdit>(dialog, id);
        edit->setText(text);
        emit edit->textEdited(text);
    }

    std::unique_ptr<CEditingDialogsService> service;
};
