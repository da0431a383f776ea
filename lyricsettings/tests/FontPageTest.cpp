// The font page: what it shows of "config.ini", its edits, what Apply writes and posts, and its
// preview.
#include "CFontPage.h"
#include "SettingsFixture.h"

#include "Controls/ControlTypes.h"
#include "seqcore/LyricProtocol.h"

#include "platform/testing/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

using Notices = std::vector<std::pair<WPARAM, LPARAM>>;

// Opens the sheet on the font page, drives its controls by id and answers the colour dialog from a
// script. A test may call Open again after writing settings, so that a new page loads them.
class FontPageTest : public SettingsFixture {
protected:
    void Open() {
        SettingsFixture::Open(0);
        page = static_cast<CFontPage*>(sheet->GetPage(0));
        ASSERT_TRUE(page->IsOpened());
    }
    template <typename Widget = QAbstractButton>
    Widget* Item(int id) const {
        // Looks the control up through the current page; a pointer taken before another Open
        // belongs to the earlier page and should be fetched again.
        return page->GetDlgItemAs<Widget>(id);
    }
    void Choose(int comboId, int index) const {
        auto* combo = Item<QComboBox>(comboId);
        combo->setCurrentIndex(index);
        // Setting the index in code does not send activated, which a combo box keeps for choices
        // by the user, so it is sent by hand.
        emit combo->activated(index);
    }
    QColor Swatch(int id) const {
        const QIcon icon = Item(id)->icon();
        const QImage image = icon.pixmap(Item(id)->iconSize()).toImage();
        // The middle pixel is taken, away from any frame around the swatch.
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    CFontPage* page = nullptr;
    platform::testing::ScriptedColorDialog colours;
};

// The settings file must not even be created: a page without edits returns before it writes.
TEST_F(FontPageTest, ApplyWithoutChangesWritesAndPostsNothing) {
    Open();
    Apply();
    EXPECT_FALSE(std::filesystem::exists(config));
    EXPECT_TRUE(display.notices.empty());
    EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
}

TEST_F(FontPageTest, ApplyPostsWhatChanged) {
    struct Case {
        bool option, colour;
        LPARAM notice;
    };
    // The notice value is a sum: 1 for fonts and colours, 2 for options, so both together give 3.
    for (const Case& c : {Case{true, false, 2}, Case{false, true, 1}, Case{true, true, 3}}) {
        SCOPED_TRACE(c.notice);
        // Each round starts without a file and without old notices, so nothing written by the
        // round before can satisfy the checks.
        std::filesystem::remove(config);
        display.notices.clear();
        Open();
        if (c.option)
            Item(ctl::font::Overlay)->click();
        if (c.colour) {
            // The answer is set before the click, because the click itself asks for the colour.
            colours.Answer(QColor(1, 2, 3));
            // Each kind has four colour buttons in a row, so 5 is 4 * 1 + 1: kind 1, colour index
            // 1, stored under the key Color2.
            Item(ctl::font::Colours + 5)->click(); // Color2 of "Lyrics (Male)"
        }
        EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
        Apply();
        EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
        EXPECT_EQ(display.notices, (Notices{{LCMD_STYLE_CHANGED, c.notice}}));
        EXPECT_EQ(Read("Overlay", "Check"), c.option ? "1" : "<none>");
        EXPECT_EQ(Read("WordsLyrics (Male)", "Color2"),
                  c.colour ? std::to_string(controls::ToColorRef(QColor(1, 2, 3))) : "<none>");
        // A font change writes every key of all seven kinds.
        EXPECT_EQ(Read("WordsTitle Description", "Font") != "<none>", c.colour);
        Apply();
        EXPECT_EQ(display.notices.size(), 1u) << "a second Apply has nothing to write";
    }
}

TEST_F(FontPageTest, CancelledColourChangesNothing) {
    Open();
    // An empty answer stands for a cancelled dialog.
    colours.Answer(std::nullopt);
    Item(ctl::font::Colours)->click();
    EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
    EXPECT_EQ(page->Styles().Color(TEXT_LYRICS_DEFAULT, 0), CTextStyle::DefaultColor(0, 0));
}

TEST_F(FontPageTest, UnknownPictureOrderShowsAndWritesOrderZero) {
    // No picture order has the number 7, so the page falls back to order 0 instead of leaving all
    // three buttons unchecked.
    Write("Image", "Type", "7");
    Open();
    EXPECT_TRUE(Item(ctl::font::InOrder)->isChecked());
    EXPECT_FALSE(Item(ctl::font::AtRandom)->isChecked() ||
                 Item(ctl::font::OnePicture)->isChecked());
    EXPECT_TRUE(Item(ctl::font::Change)->isChecked())
        << "pictures change unless the file says otherwise";
    // This edit only marks the options changed. Apply then writes the whole set, which is how the
    // corrected order and the default for Change reach the file.
    Item(ctl::font::ByChar)->click();
    Apply();
    EXPECT_EQ(Read("Image", "Type"), "0");
    EXPECT_EQ(Read("Image", "Change"), "1");
    EXPECT_EQ(Read("Words", "ByChar"), "1");
}

TEST_F(FontPageTest, PickedColourClearsDefaultsAndDefaultsRestoreAll) {
    Open();
    // setChecked does not send clicked, so the box is ticked here without restoring any colours.
    Item(ctl::font::DefaultColours)->setChecked(true);
    colours.Answer(QColor(Qt::green));
    Item(ctl::font::Colours + 3)->click();
    EXPECT_FALSE(Item(ctl::font::DefaultColours)->isChecked());
    EXPECT_EQ(Swatch(ctl::font::Colours + 3), QColor(Qt::green));
    EXPECT_EQ(page->CurrentKind(), TEXT_LYRICS_DEFAULT);
    // A real click ticks the box again and sends clicked, which puts the default colours back.
    Item(ctl::font::DefaultColours)->click();
    EXPECT_EQ(Swatch(ctl::font::Colours + 3), controls::ToQColor(CTextStyle::DefaultColor(0, 3)));
    Apply();
    // The keys count from 1, so colour index 3 is Color4; 16777215 is 0xFFFFFF, white.
    EXPECT_EQ(Read("WordsLyrics (Default)", "Color4"), "16777215");
}

// Row 3 keeps one kind on every control, also when the page is shown again.
TEST_F(FontPageTest, RowThreeShowsAndEditsTheChosenKind) {
    Open();
    const auto* faces = Item<QComboBox>(ctl::font::Face4);
    ASSERT_GE(faces->count(), 2);
    // Score, which row 3 shows at first, and Title get different faces, so a control still showing
    // the wrong kind is noticed.
    Write("WordsScore", "Font", faces->itemText(0).toUtf8().constData());
    Write("WordsTitle", "Font", faces->itemText(1).toUtf8().constData());
    Write("WordsTitle", "Italic", "1");
    Open();
    Choose(ctl::font::Row3Kind, 2); // Title
    EXPECT_EQ(page->CurrentKind(), TEXT_TITLE);
    EXPECT_EQ(Item<QComboBox>(ctl::font::Face4)->currentIndex(), 1);
    // Style 3 is bold italic: Italic comes from the file and the weight, which is not stored, is
    // the default 700. Style 0, chosen below, is written as weight 400 without italic.
    EXPECT_EQ(Item<QComboBox>(ctl::font::Style4)->currentIndex(), 3);
    EXPECT_NE(Item<QLabel>(ctl::font::Label)->text().indexOf(QStringLiteral("Title")), -1);
    Item(ctl::font::DefaultColours)->click();
    EXPECT_EQ(Swatch(ctl::font::Row3Colour1), QColor(Qt::blue));
    EXPECT_EQ(Swatch(ctl::font::Row3Colour2), QColor(Qt::yellow));

    // Showing the sheet again runs the page's showEvent, which must keep row 3 on Title and not
    // return its combos to Score.
    sheet->hide();
    sheet->show();
    EXPECT_EQ(Item<QComboBox>(ctl::font::Row3Kind)->currentIndex(), 2);
    EXPECT_EQ(Item<QComboBox>(ctl::font::Face4)->currentIndex(), 1);
    EXPECT_EQ(Item<QComboBox>(ctl::font::Style4)->currentIndex(), 3);
    Choose(ctl::font::Style4, 0);
    Apply();
    EXPECT_EQ(Read("WordsTitle", "Italic"), "0");
    EXPECT_EQ(Read("WordsTitle", "Weight"), "400");
    // Score was not on row 3 when the style was chosen, so it keeps its default weight.
    EXPECT_EQ(Read("WordsScore", "Weight"), "700");
}

// A stored value that the controls cannot express must survive an unrelated edit. The weight 500
// shows as style 0, but would become 400 only if that style were chosen.
TEST_F(FontPageTest, UnlistedFaceAndOddWeightAreKeptAsStored) {
    Write("WordsLyrics (Default)", "Font", "No Such Face");
    Write("WordsLyrics (Default)", "Weight", "500");
    Open();
    // The face is shown by its name beside the face drawn in its place.
    const auto* face = Item<QComboBox>(ctl::font::Face1);
    // The item's data holds the stored name alone; its text adds the substitute in brackets and
    // must not be written to the file.
    EXPECT_EQ(face->currentData().toString(), "No Such Face");
    EXPECT_EQ(face->currentText(),
              QStringLiteral("No Such Face (%1)").arg(QFontInfo(QFont("No Such Face")).family()));
    EXPECT_EQ(Item<QComboBox>(ctl::font::Style1)->currentIndex(), 0);
    // Any font change writes all keys of the kind, so this click sends the odd face and weight
    // through the writing code too.
    Item(ctl::font::Outline)->click(); // the outline of kind 0 off
    Apply();
    EXPECT_EQ(Read("WordsLyrics (Default)", "Font"), "No Such Face");
    EXPECT_EQ(Read("WordsLyrics (Default)", "Weight"), "500");
    EXPECT_EQ(Read("WordsLyrics (Default)", "Outline"), "0");
}

TEST_F(FontPageTest, EveryFaceBoxNamesItsFaceInstalledOrNot) {
    Open();
    // QFontInfo gives the face that is really used when the requested one is not installed.
    const QString drawn = QFontInfo(QFont("Times New Roman")).family();
    // The test needs a machine without this face and stops here on one that has it.
    ASSERT_FALSE(QFontDatabase::families().contains("Times New Roman"))
        << "the default face is not installed here";
    for (int id : {ctl::font::Face1, ctl::font::Face2, ctl::font::Face3, ctl::font::Face4}) {
        const auto* face = Item<QComboBox>(id);
        EXPECT_EQ(face->currentText(), QStringLiteral("Times New Roman (%1)").arg(drawn)) << id;
        EXPECT_EQ(face->currentData().toString(), "Times New Roman") << id;
    }
    // Row 3 on a kind with an installed face shows it plainly, and the name of the face that is
    // not installed leaves the list again.
    const auto* row3 = Item<QComboBox>(ctl::font::Face4);
    // Row 3 starts on Score, whose face is not installed, so its list has one extra entry. With 5
    // installed faces it counts 6 here, 5 on Title, and 6 again back on Score.
    const int installed = row3->count() - 1;
    // The name is read from the first page's list before Open replaces the page.
    Write("WordsTitle", "Font", row3->itemText(0).toUtf8().constData());
    Open();
    Choose(ctl::font::Row3Kind, 2); // Title
    EXPECT_EQ(Item<QComboBox>(ctl::font::Face4)->currentIndex(), 0);
    EXPECT_EQ(Item<QComboBox>(ctl::font::Face4)->count(), installed);
    Choose(ctl::font::Row3Kind, 0); // Score, not installed again
    EXPECT_EQ(Item<QComboBox>(ctl::font::Face4)->currentData().toString(), "Times New Roman");
    EXPECT_EQ(Item<QComboBox>(ctl::font::Face4)->count(), installed + 1);
    // Choosing an installed face takes its name.
    Choose(ctl::font::Face1, 0);
    Apply();
    EXPECT_EQ(Read("WordsLyrics (Default)", "Font"),
              Item<QComboBox>(ctl::font::Face1)->itemText(0).toStdString());
    // Row 3 went from Score to Title and back; showing the kinds must not have changed the face
    // stored for Score.
    EXPECT_EQ(Read("WordsScore", "Font"), "Times New Roman");
}

TEST_F(FontPageTest, PreviewShowsSungColoursOnItsLeftHalf) {
    Open();
    QWidget* preview = Item(ctl::font::Preview);
    preview->resize(160, preview->height()); // narrower than the sample: it spans both halves
    const QImage image = preview->grab().toImage();
    // Looks for one pixel of exactly this colour in the columns from "from" up to but not
    // including "to". Blended pixels at the edges of letters do not count.
    auto has = [&](QColor colour, int from, int to) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = from; x < to; ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    // Taken from the image and not from the widget, whose size differs from it on a scaled screen.
    // At 160 pixels the halves are columns 0 to 79 and 80 to 159.
    const int half = image.width() / 2;
    EXPECT_TRUE(has(Qt::magenta, 0, half));
    // Each colour is also checked for absence in the other half, so a preview drawn in both
    // colours throughout would fail.
    EXPECT_FALSE(has(Qt::magenta, half, image.width()));
    EXPECT_TRUE(has(Qt::yellow, half, image.width()));
    EXPECT_FALSE(has(Qt::yellow, 0, half));
}

} // namespace
