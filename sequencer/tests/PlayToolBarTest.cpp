/*
 * Drives the play tool bar inside a real main window and checks both directions of its traffic.
 * Clicks and slider moves must change the song and send data-update hints, while the song's
 * position, length and status notices must change the displays, button faces and slider. Dialogs
 * are replaced by scripted answers, which also record whether the engine's busy byte was held
 * while they were open. Song, document and engine come from the base fixture, so the bar and
 * window are built after it and removed before it.
 */
#include "common/MusicFont.h"

#include "rOstraIds.h"
#include "toolbars/CPlayToolBar.h"

#include "BarTestSupport.h"

#include "Controls/CZelBtn.h"
#include "Controls/CZelSlider.h"
#include "Controls/CZelText.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <thread>

namespace {

// The play tool bar's dialogs, answered from queues; each run records whether the busy byte
// was held while the dialog was open.
class BarDialogs final : public shelltest::CancelledEditingDialogs {
public:
    explicit BarDialogs(EngineBlock* block) : m_block(block) {}

    bool FromThru(QWidget*, CMusic*) override {
        Ran("from-thru");
        return false;
    }
    bool GotoPosition(QWidget*, CMusic*) override {
        Ran("goto");
        return true;
    }
    // An empty queue answers as a cancelled dialog. Otherwise one answer is used up per run, and
    // it replaces the tempo alone, so the position goes back as it was offered.
    std::optional<TempoEntryChoices> TempoEntry(QWidget*, const TempoEntryChoices& now) override {
        Ran("tempo");
        tempoShown = now;
        if (tempoAnswers.empty())
            return {};
        TempoEntryChoices chosen = now;
        chosen.tempo = tempoAnswers.front();
        tempoAnswers.pop_front();
        return chosen;
    }
    std::optional<MeterKeyChoices> MeterKeyEntry(QWidget*, const MeterKeyChoices& now) override {
        Ran("meter-key");
        meterKeyShown = now;
        // An empty function stands for Cancel and must be caught here, since calling an empty
        // std::function throws.
        if (!meterKeyAnswer)
            return {};
        return meterKeyAnswer(now);
    }

    std::vector<std::string> runs;
    std::vector<bool> busyDuringRun;
    std::deque<float> tempoAnswers;
    TempoEntryChoices tempoShown;
    MeterKeyChoices meterKeyShown;
    std::function<std::optional<MeterKeyChoices>(MeterKeyChoices)> meterKeyAnswer;

private:
    // Both lists grow together, so index i of one describes the same run as index i of the other.
    void Ran(const char* name) {
        runs.emplace_back(name);
        busyDuringRun.push_back(IsBusy(*m_block));
    }
    EngineBlock* m_block;
};

// The data-update hints a song reports.
BOOL RecordHint(int, DWORD, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
    // The user pointer is the fixture's hints vector, so the callback must be unregistered before
    // that vector goes away.
    static_cast<std::vector<long>*>(user)->push_back(long(p1));
    return 1;
}

class PlayToolBarTest : public shelltest::BarFixture {
protected:
    static void SetUpTestSuite() {
        BarFixture::SetUpTestSuite();
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
    }

    void SetUp() override {
        BarFixture::SetUp();
        window = std::make_unique<QMainWindow>();
        document->SetMusicFrame(window.get());
        dialogs = std::make_unique<BarDialogs>(engine.GetEngineBlock());
        window->resize(1200, 500);
        MakeBar(Qt::TopToolBarArea);
        // Registered last, so that hints sent while the bar is being built are not counted in the
        // tests.
        hintKey = song->RegisterCallback(MCB_DATA_UPDATE, RecordHint, &hints);
    }
    void TearDown() override {
        song->UnregisterCallback(hintKey);
        // The window is the bar's Qt parent and would delete it too. Deleting the bar first takes
        // it out of the window's children; the other way round it would be deleted twice.
        delete bar;
        dialogs.reset();
        window.reset();
        BarFixture::TearDown();
    }

    // Can be called again in a test to replace the bar, for instance with one docked on another
    // side; deleting the first null pointer does nothing. A failed ASSERT here leaves this helper
    // alone, and the caller still goes on.
    void MakeBar(Qt::ToolBarArea area) {
        delete bar;
        bar = new CPlayToolBar(document.get(), window.get());
        ASSERT_TRUE(bar->Create(window.get(), 900, 901, 1, &ToolBarBundle()));
        window->addToolBar(area, bar);
        window->show();
        // Mouse events and grabs that follow need the window to be on the screen with its layout
        // done.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A click on a control of the bar, as the user makes it.
    void Click(int id) {
        QWidget* control = bar->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    }
    // Sends the whole sequence of a real double click, because a control also sees the first press
    // and release. The last release leaves no button held for the next step.
    void DoubleClick(QWidget* widget, QPoint at) {
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    }
    QString Text(int id) const { return bar->Display(id)->GetText(); }
    bool Busy() { return IsBusy(*engine.GetEngineBlock()); }

    // Whether a button shows exactly the named face of the bundle.
    static bool ShowsFace(QWidget* button, const char* face) {
        // Both images are brought to one format, because QImage compares formats as well as
        // pixels. A bitmap missing from the bundle gives a null image, which counts as a mismatch
        // and not as an equal pair.
        const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = ToolBarBundle()
                                    .LoadBitmap(QString::fromLatin1(face))
                                    .convertToFormat(QImage::Format_RGB32);
        return !expected.isNull() && shown == expected;
    }

    std::unique_ptr<BarDialogs> dialogs;
    std::unique_ptr<QMainWindow> window;
    CPlayToolBar* bar = nullptr;
    std::vector<long> hints;
    int hintKey = -1;
};

TEST_F(PlayToolBarTest, TempoButtonsStepFromTheNearestWholeTempoWithinOneTo250) {
    struct Case {
        float start;
        int button;
        float expected;
        const char* shown;
    };
    // The tempo is rounded to a whole number, stepped by one, then held to 1..250. So 120.4
    // becomes 120 and steps down to 119, while 120.5 becomes 121 and steps down to 120. At the
    // limits, 249.6 becomes 250, steps to 251 and is held at 250; 1.4 becomes 1, steps to 0 and is
    // held at 1.
    const Case cases[] = {
        {249.6f, ctl::playBar::TempoUp, 250.0f, "250.00"},
        {250.0f, ctl::playBar::TempoUp, 250.0f, "250.00"},
        {1.4f, ctl::playBar::TempoDown, 1.0f, "1.00"},
        {120.0f, ctl::playBar::TempoUp, 121.0f, "121.00"},
        {120.4f, ctl::playBar::TempoDown, 119.0f, "119.00"},
        {120.5f, ctl::playBar::TempoDown, 120.0f, "120.00"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(song->SetTempo(0, c.start));
        // Cleared after the starting tempo is set, so that the hint checked below can come from
        // the click alone.
        hints.clear();
        Click(c.button);
        EXPECT_FLOAT_EQ(song->GetTempo(0)->bpm, c.expected) << c.start;
        EXPECT_EQ(Text(ctl::playBar::Tempo), QString::fromLatin1(c.shown)) << c.start;
        // Exactly one hint is due even for the step up from 250, which leaves the tempo as it was.
        EXPECT_EQ(hints, std::vector<long>{MDH_TEMPO}) << c.start;
        EXPECT_FALSE(Busy());
    }
}

TEST_F(PlayToolBarTest, TheTempoAtThePlayPositionIsTheOneStepped) {
    ASSERT_TRUE(song->InsertTempo(1920L, 90.0f, 1));
    // Tick 2000 lies past the change at 1920, so entry 1 with its 90 is in force and entry 0 must
    // stay untouched.
    ASSERT_TRUE(song->SetPosition(2000, 0, 1));
    EXPECT_TRUE(bar->StepTempo(1));
    EXPECT_FLOAT_EQ(song->GetTempo(1)->bpm, 91.0f);
    // Entry 0 also fixes when entry 1 begins: 1920 ticks are four beats of 480, and at 120 beats a
    // minute each lasts 500 ms, which makes 2000 ms. Stepping entry 1 must not move its own start.
    EXPECT_FLOAT_EQ(song->GetTempo(0)->bpm, 120.0f);
    // The times after the change follow the new tempo at once (the song is not playing).
    EXPECT_EQ(song->GetTempo(1)->msec, 2000);
}

TEST_F(PlayToolBarTest, TheTempoEntryDialogRunsWithoutTheBusyByteAndOnlyWhenStopped) {
    ASSERT_TRUE(song->InsertTempo(1920L, 90.0f, 1));
    ASSERT_TRUE(song->SetPosition(2000, 0, 1));
    dialogs->tempoAnswers = {133.5f};
    QWidget* display = bar->GetDlgItem(ctl::playBar::Tempo);
    DoubleClick(display, display->rect().center());
    ASSERT_EQ(dialogs->runs, std::vector<std::string>{"tempo"});
    // The byte has to be free while the dialog waits for the user, unlike during the change
    // itself, and free again at the end.
    EXPECT_EQ(dialogs->busyDuringRun, std::vector<bool>{false});
    // The entry's own position, fixed.
    EXPECT_EQ(dialogs->tempoShown.measure, 2);
    EXPECT_EQ(dialogs->tempoShown.beat, 1);
    // Position 2000 would be tick 80 of this beat. Tick 0 shows that the dialog is given the place
    // of the tempo entry, 1920, and not the play position.
    EXPECT_EQ(dialogs->tempoShown.tick, 0);
    EXPECT_FLOAT_EQ(dialogs->tempoShown.tempo, 90.0f);
    EXPECT_FALSE(dialogs->tempoShown.movable);
    EXPECT_FLOAT_EQ(song->GetTempo(1)->bpm, 133.5f);
    EXPECT_EQ(Text(ctl::playBar::Tempo), QStringLiteral("133.50"));
    EXPECT_EQ(hints, std::vector<long>{MDH_TEMPO});
    EXPECT_FALSE(Busy());

    // A tempo the song refuses changes nothing; the byte is free again.
    hints.clear();
    dialogs->tempoAnswers = {-5.0f};
    // A step of 0 asks for the tempo entry dialog, the same one the double click opens; 1 and -1
    // would step. The result is false because the song did not take the value.
    EXPECT_FALSE(bar->StepTempo(0));
    EXPECT_FLOAT_EQ(song->GetTempo(1)->bpm, 133.5f);
    EXPECT_EQ(Text(ctl::playBar::Tempo), QStringLiteral("133.50"));
    EXPECT_FALSE(Busy());

    // While the song plays the entry is refused without a dialog.
    dialogs->runs.clear();
    ASSERT_TRUE(song->Play(1));
    DoubleClick(display, display->rect().center());
    EXPECT_TRUE(dialogs->runs.empty());
    // The hints were last cleared before the refused tempo, so this covers that case as well as
    // the double click during play.
    EXPECT_TRUE(hints.empty());
    ASSERT_TRUE(song->Stop(1, 1));
}

TEST_F(PlayToolBarTest, WithoutATempoEntryNothingChangesAndTheByteIsFree) {
    // With no entry to change, both a step and the dialog request must give up early. The display
    // falls back to 100.00.
    ASSERT_TRUE(song->DeleteTempos());
    EXPECT_FALSE(bar->StepTempo(1));
    EXPECT_FALSE(bar->StepTempo(0));
    EXPECT_TRUE(dialogs->runs.empty());
    EXPECT_EQ(Text(ctl::playBar::Tempo), QStringLiteral("100.00"));
    EXPECT_FALSE(Busy());
}

TEST_F(PlayToolBarTest, TheTempoDisplayRoundsOnceToHundredths) {
    // 60.125 has an exact binary value, so it is a true tie between hundredths and must go up to
    // 60.13; rounding ties to even would show 60.12. 120.999 must carry into the whole part.
    const std::pair<float, const char*> cases[] = {
        {120.999f, "121.00"}, {120.994f, "120.99"}, {99.995f, "100.00"}, {120.5f, "120.50"},
        {1.0f, "1.00"},       {250.0f, "250.00"},   {60.125f, "60.13"},
    };
    for (const auto& [bpm, shown] : cases)
        EXPECT_EQ(CPlayToolBar::FormatTempo(bpm), QString::fromLatin1(shown)) << bpm;
}

TEST_F(PlayToolBarTest, TheSliderFollowsThePositionScaledToTheSongLength) {
    const long end = song->GetTotalTS();
    ASSERT_GT(end, 0);
    // The length notice is sent by hand, because the scale is taken from its value: 10000 slider
    // units spread over that many ticks.
    ASSERT_TRUE(song->CallRegisterProcedures(MCB_LENGTH, MCBPARAM(end), 0, 0));
    EXPECT_DOUBLE_EQ(bar->SliderScale(), 10000.0 / double(end));
    ASSERT_TRUE(song->SetPosition(end / 2, 0, 1));
    // The fraction is cut off, not rounded. With a length of 1001, tick 500 would give 4995.005
    // and so slider position 4995.
    EXPECT_EQ(bar->Slider()->GetSliderPos(), int(double(end / 2) * 10000.0 / double(end)));
    EXPECT_EQ(Text(ctl::playBar::Position), CPlayToolBar::FormatPosition(*song, end / 2));

    // The slider let go at its end puts the song at its end; beyond it stays at the end.
    emit bar->Slider()->ControlNotification(ctl::playBar::Slider, ZN_CHANGED, 10000);
    // The same scale is used backwards: 10000 units at 10000 / end units per tick are end ticks.
    EXPECT_EQ(song->GetPosition(), end);

    // A song of length 0 uses the scale of 10000 slider units per tick.
    ASSERT_TRUE(song->CallRegisterProcedures(MCB_LENGTH, 0, 0, 0));
    // A length of 0 would divide by zero, so it gets the same scale as a length of 1.
    EXPECT_DOUBLE_EQ(bar->SliderScale(), 10000.0);
}

TEST_F(PlayToolBarTest, PositionNoticesFillTheDisplays) {
    // One measure of 1920 ticks, one beat of 480 and 7 ticks. Measures and beats count from 1 and
    // ticks from 0, hence 2:02:007.
    ASSERT_TRUE(song->SetPosition(1920 + 480 + 7, 0, 1));
    EXPECT_EQ(Text(ctl::playBar::Position), QStringLiteral("2:02:007"));
    EXPECT_EQ(Text(ctl::playBar::Time), CPlayToolBar::FormatTime(*song, song->GetMSecPosition()));
    // 3723456 ms is 3600000 + 120000 + 3000 + 456, or 1 hour, 2 minutes, 3 seconds and a rest. The
    // nine characters compared end at the last colon, so the form of that rest is left open here.
    EXPECT_EQ(CPlayToolBar::FormatTime(*song, 3723456).left(9), QStringLiteral("01:02:03:"));
    ASSERT_TRUE(song->SetFromThru(480, 1920 + 960 + 5, 1));
    EXPECT_EQ(Text(ctl::playBar::From), QStringLiteral("1:02:000"));
    EXPECT_EQ(Text(ctl::playBar::Thru), QStringLiteral("2:03:005"));
}

TEST_F(PlayToolBarTest, NoticesFromAnotherThreadReachTheBarOnTheGuiThread) {
    std::thread other([this] { song->CallRegisterProcedures(MCB_POSITION, 1920, 0, 0); });
    // Joining first means the notice has already been given when the display is read. The old text
    // is then proof that the change waits for the event loop, and not a matter of timing.
    other.join();
    EXPECT_EQ(Text(ctl::playBar::Position), QStringLiteral("1:01:000"));
    // Qt widgets may be touched on the GUI thread alone, so the update has to wait until this
    // thread handles its events.
    QApplication::processEvents();
    EXPECT_EQ(Text(ctl::playBar::Position), QStringLiteral("2:01:000"));
}

TEST_F(PlayToolBarTest, StatusNoticesSwitchThePlayAndRecordFaces) {
    QWidget* play = bar->GetDlgItem(ctl::playBar::Play);
    QWidget* record = bar->GetDlgItem(ctl::playBar::Record);
    EXPECT_TRUE(ShowsFace(play, "TB_PLAYU"));
    EXPECT_TRUE(ShowsFace(record, "TB_RECORDU"));
    struct Case {
        MCBPARAM status;
        const char* playFace;
        const char* recordFace;
    };
    // The play bit turns the play button to its pause face, unless the pause bit is set as well.
    // The record face goes down when the record bit comes with the play bit, and a status of 8
    // alone leaves both buttons up.
    const Case cases[] = {
        {MS_PLAY, "TB_PAUSEU", "TB_RECORDU"},
        {MS_PLAY | MS_RECORD, "TB_PAUSEU", "TB_RECORDD"},
        {8, "TB_PLAYU", "TB_RECORDU"},
        {MS_PLAY | MS_PAUSE, "TB_PLAYU", "TB_RECORDU"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(song->CallRegisterProcedures(MCB_STATUS, c.status, 0, 0));
        EXPECT_TRUE(ShowsFace(play, c.playFace)) << c.status;
        EXPECT_TRUE(ShowsFace(record, c.recordFace)) << c.status;
    }
}

TEST_F(PlayToolBarTest, TransportButtonsDriveTheSong) {
    Click(ctl::playBar::Forward);
    // From tick 0, Forward goes to the start of the next measure, four beats of 480 ticks on;
    // Rewind then returns to the start of the song.
    EXPECT_EQ(song->GetPosition(), 1920);
    Click(ctl::playBar::Rewind);
    EXPECT_EQ(song->GetPosition(), 0);
    // No notice is sent by hand here. The song really starts and stops, and the faces must follow
    // from that.
    Click(ctl::playBar::Play);
    EXPECT_TRUE(song->IsPlay());
    EXPECT_TRUE(ShowsFace(bar->GetDlgItem(ctl::playBar::Play), "TB_PAUSEU"));
    Click(ctl::playBar::Stop);
    EXPECT_FALSE(song->IsPlay());
    EXPECT_TRUE(ShowsFace(bar->GetDlgItem(ctl::playBar::Play), "TB_PLAYU"));

    Click(ctl::playBar::All);
    EXPECT_TRUE(document->IsAllMode());
    EXPECT_TRUE(ShowsFace(bar->GetDlgItem(ctl::playBar::All), "TB_ALLD"));
    Click(ctl::playBar::All);
    EXPECT_FALSE(document->IsAllMode());
    EXPECT_TRUE(ShowsFace(bar->GetDlgItem(ctl::playBar::All), "TB_ALLU"));

    // The displays open their dialogs: the position always, From and Thru when stopped.
    DoubleClick(bar->GetDlgItem(ctl::playBar::Time), {5, 5});
    DoubleClick(bar->GetDlgItem(ctl::playBar::From), {5, 5});
    // The order of the runs also tells which display opened which dialog.
    EXPECT_EQ(dialogs->runs, (std::vector<std::string>{"goto", "from-thru"}));
}

TEST_F(PlayToolBarTest, DockedOnASideTheBarTakesTheVerticalTemplate) {
    MakeBar(Qt::LeftToolBarArea);
    EXPECT_FALSE(bar->IsHorizontal());
    EXPECT_TRUE(bar->IsVertical());
    // A second copy of the vertical template serves as the measure for the bar's own layout. It
    // has no parent, so the pointer here has to delete it.
    std::unique_ptr<QWidget> vertical(ToolBarBundle().LoadDialog(dlg::PlayBarVertical, nullptr));
    for (int id : {ctl::playBar::Play, ctl::playBar::Slider, ctl::playBar::Tempo}) {
        QWidget* place = nullptr;
        for (QWidget* child : vertical->findChildren<QWidget*>())
            if (child->property("ctrlId").toInt() == id)
                place = child;
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(bar->GetDlgItem(id)->geometry(), place->geometry()) << id;
    }
    EXPECT_TRUE(ShowsFace(bar->GetDlgItem(ctl::playBar::Play), "TB_PLAY_VU"));
    // The vertical slider runs from 10000 at tick 0 downward.
    EXPECT_EQ(bar->Slider()->GetSliderPos(), 10000);
    const long end = song->GetTotalTS();
    ASSERT_TRUE(song->CallRegisterProcedures(MCB_LENGTH, MCBPARAM(end), 0, 0));
    ASSERT_TRUE(song->SetPosition(end / 2, 0, 1));
    // The horizontal position, already cut to a whole number, is taken from 10000. With a length
    // of 1001, tick 500 would give 10000 - 4995 = 5005.
    EXPECT_EQ(bar->Slider()->GetSliderPos(), 10000 - int(double(end / 2) * 10000.0 / double(end)));
    emit bar->Slider()->ControlNotification(ctl::playBar::Slider, ZN_CHANGED, 10000);
    // The full 10000 units mean tick 0 on a vertical bar, where on a horizontal one they mean the
    // end of the song.
    EXPECT_EQ(song->GetPosition(), 0);
}

TEST_F(PlayToolBarTest, KeysFromFilesAreClampedBeforeTheyAreDrawn) {
    // The shown key is held to -7..7, as a key signature has at most seven sharps or flats. So 100
    // shows as 7 and -128 as -7, while values in the range pass unchanged.
    const std::pair<int, int> cases[] = {{100, 7}, {-128, -7}, {-3, -3}, {7, 7}, {0, 0}};
    for (const auto& [stored, shown] : cases) {
        // A reader stores the byte as the file has it.
        song->GetKey(0)->sharpsFlats = std::int8_t(stored);
        // The entry was written straight into the song, with no notice to the bar, so the area has
        // to be told to read it again.
        bar->ShowSignatures(0);
        EXPECT_EQ(bar->ShownKey(), shown) << stored;
        bar->grab(); // paints the area with that key
    }
}

// Ink of the signature area, column by column, from the bar's page.
std::vector<int> InkColumns(CPlayToolBar* bar) {
    // The whole page is grabbed, so the area's x values can be used as they are. Columns run over
    // the full page height.
    const QImage page = bar->Page()->grab().toImage();
    const QRect area = bar->SignatureRect();
    std::vector<int> columns;
    // QRect::right() is the last column inside the area, hence the inclusive bound.
    for (int x = area.left(); x <= area.right(); ++x) {
        int ink = 0;
        for (int y = 0; y < page.height(); ++y)
            ink += qGray(page.pixel(x, y)) < 60;
        columns.push_back(ink);
    }
    return columns;
}

TEST_F(PlayToolBarTest, TheSignatureShowsAKeysAccidentalsAndTheMeter) {
    song->GetKey(0)->sharpsFlats = 0;
    bar->ShowSignatures(0);
    const std::vector<int> plain = InkColumns(bar);
    song->GetKey(0)->sharpsFlats = -3;
    song->GetMeter(0)->numerator = 12;
    song->GetMeter(0)->denominator = 8;
    bar->ShowSignatures(0);
    EXPECT_EQ(bar->ShownDenominator(), 8);
    EXPECT_EQ(bar->ShownNumerator(), 12);
    const std::vector<int> flats = InkColumns(bar);
    // The staff runs through the area; the flats and the wider meter add ink further right.
    ASSERT_EQ(plain.size(), flats.size());
    int plainInk = 0, flatInk = 0, lastPlain = 0, lastFlat = 0;
    for (size_t x = 0; x < plain.size(); ++x) {
        plainInk += plain[x];
        flatInk += flats[x];
        // The five staff lines cross the area, so a column counts as holding a symbol when it has
        // more than 5 dark pixels. Lines one pixel thick would give exactly 5, and without this
        // bound the last column could win in both pictures.
        if (plain[x] > 5)
            lastPlain = int(x);
        if (flats[x] > 5)
            lastFlat = int(x);
    }
    EXPECT_GT(plainInk, 0);
    EXPECT_GT(flatInk, plainInk);
    EXPECT_GT(lastFlat, lastPlain);
}

TEST_F(PlayToolBarTest, DoubleClickOnTheSignatureEditsMeterAndKeyWhenStopped) {
    // The dialog holds the denominator as a power of two: index 2 is 4, as shown for the song's
    // 4/4, and the answer's index 3 is 8. Together with numerator 3 this makes 3/8, with a key of
    // two sharps.
    dialogs->meterKeyAnswer = [](MeterKeyChoices now) {
        now.numerator = 3;
        now.denominatorIndex = 3;
        now.key = 2;
        return std::optional<MeterKeyChoices>(now);
    };
    const QRect area = bar->SignatureRect();
    QWidget* page = bar->Page();
    // The mouse has to hit the widget lying over the signature, not the page below it. The point
    // is then mapped from the page's coordinates to that widget's own.
    QWidget* overlay = page->childAt(area.center());
    ASSERT_NE(overlay, nullptr);
    DoubleClick(overlay, overlay->mapFrom(page, area.center()));
    ASSERT_EQ(dialogs->runs, std::vector<std::string>{"meter-key"});
    EXPECT_EQ(dialogs->meterKeyShown.numerator, 4);
    EXPECT_EQ(dialogs->meterKeyShown.denominatorIndex, 2);
    EXPECT_TRUE(dialogs->meterKeyShown.meterOn && dialogs->meterKeyShown.keyOn);
    EXPECT_FALSE(dialogs->meterKeyShown.exclusive || dialogs->meterKeyShown.movable);
    EXPECT_EQ(song->GetMeter(0)->numerator, 3);
    EXPECT_EQ(song->GetMeter(0)->denominator, 8);
    EXPECT_EQ(song->GetKey(0)->sharpsFlats, 2);
    EXPECT_EQ(bar->ShownKey(), 2);
    EXPECT_EQ(bar->ShownNumerator(), 3);
    // Meter and key change together under a single hint, so the views are told once.
    EXPECT_EQ(hints, std::vector<long>{MDH_ALL});

    // Cancelled, the area is shown again all the same; while playing, nothing happens.
    hints.clear();
    // Assigning nullptr empties the function, which BarDialogs answers as Cancel.
    dialogs->meterKeyAnswer = nullptr;
    DoubleClick(overlay, overlay->mapFrom(page, area.center()));
    EXPECT_EQ(hints, std::vector<long>{MDH_ALL});
    ASSERT_TRUE(song->Play(1));
    dialogs->runs.clear();
    DoubleClick(overlay, overlay->mapFrom(page, area.center()));
    EXPECT_TRUE(dialogs->runs.empty());
    ASSERT_TRUE(song->Stop(1, 1));
}

TEST_F(PlayToolBarTest, ThePlaceIsSavedAndRestoredInTheSongWindowsCoordinates) {
    // Moves the window off the screen's origin, so that mixing up window and screen coordinates
    // would show in the numbers.
    window->move(100, 80);
    // Docked: its place in the window comes back where it was.
    const QPoint docked = bar->ClientPosition(window.get());
    EXPECT_EQ(docked, bar->mapTo(window.get(), QPoint(0, 0)));
    bar->MoveToClientPosition(window.get(), docked);
    EXPECT_EQ(bar->ClientPosition(window.get()), docked);

    // Inside a docking area of its own, the move goes through the area's coordinates.
    auto* area = new QWidget(window.get());
    area->setGeometry(30, 40, 400, 100);
    area->show();
    bar->setParent(area);
    bar->move(5, 6);
    // setParent hides a widget, so it has to be shown again after each change of parent.
    bar->show();
    // The area's corner plus the bar's place in it: 30 + 5 and 40 + 6.
    EXPECT_EQ(bar->ClientPosition(window.get()), QPoint(35, 46));
    bar->MoveToClientPosition(window.get(), QPoint(50, 60));
    // The way back takes the area's corner off: 50 - 30 and 60 - 40.
    EXPECT_EQ(bar->pos(), QPoint(20, 20));
    EXPECT_EQ(bar->ClientPosition(window.get()), QPoint(50, 60));

    // Floating: a window of its own, placed on the screen.
    bar->setParent(window.get(), Qt::Tool | Qt::FramelessWindowHint);
    bar->MoveToClientPosition(window.get(), QPoint(70, -30));
    bar->show();
    // For a window of its own, pos() is in screen coordinates. Being frameless, it has no title
    // bar or border to shift its corner, and y may be negative, above the song window's contents.
    EXPECT_EQ(bar->pos(), window->mapToGlobal(QPoint(70, -30)));
    EXPECT_EQ(bar->ClientPosition(window.get()), QPoint(70, -30));
}

} // namespace
