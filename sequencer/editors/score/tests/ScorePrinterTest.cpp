// The printed score: every measure through the last one on paper, pages as laid out, a PDF file
// written through the print layer; and the score song the screens print.

#include "ScoreSong.h"

#include "editors/score/CStaffView.h"
#include "editors/score/ScorePrinter.h"

#include "SongFixture.h"
#include "shell/PrintTarget.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <filesystem>

namespace {

class ScorePrinting : public SongTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
    }
    // Pages of a PDF file, by its page objects.
    static int PdfPages(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("%PDF"))
            return -1;
        return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") +
                   bytes.count("/Type /Page>"));
    }

    QTemporaryDir folder;
};

TEST_F(ScorePrinting, EveryMeasureThroughTheLastIsPrinted) {
    // The last bar's note is tied over into a 41st measure, which holds the song's end.
    FillScoreSong(song, 40);
    ASSERT_EQ(song->GetTotalTS(), 480L * 40 + 120);
    CStaffView view;
    view.resize(1000, 800);
    view.SetMusic(song);
    view.OnInitialUpdate();
    const QString path = folder.filePath(QStringLiteral("score.pdf"));
    std::unique_ptr<QPrinter> printer = MakePrinter(path);
    ASSERT_NE(printer, nullptr);
    ScorePrinter score(view);
    const int pages = score.Print(*printer, QString());
    ASSERT_GE(pages, 2) << "40 measures of three staves take more than a page";
    EXPECT_EQ(PdfPages(path), pages);
    const auto& layout = score.Pages();
    ASSERT_EQ(int(layout.size()), pages);
    EXPECT_EQ(layout.front().firstMeasure, 0);
    EXPECT_EQ(layout.back().lastMeasure, 40);
    for (std::size_t p = 1; p < layout.size(); ++p)
        EXPECT_EQ(layout[p].firstMeasure, layout[p - 1].lastMeasure + 1);
}

TEST_F(ScorePrinting, ASongEndingInItsFirstMeasureStillPrintsIt) {
    ASSERT_TRUE(song->InsertTrack(BYTE(0), 0, 0));
    AddScoreNote(song, 0, 0, 300, 67);
    ASSERT_LT(song->GetTotalTS(), 480);
    CStaffView view;
    view.resize(1000, 800);
    view.SetMusic(song);
    view.OnInitialUpdate();
    ScorePrinter score(view);
    ASSERT_EQ(score.PrintedMeasures().size(), 1u);
    const QString path = folder.filePath(QStringLiteral("one.pdf"));
    EXPECT_TRUE(PrintSongScore(song, path));
    EXPECT_EQ(PdfPages(path), 1);
}

TEST_F(ScorePrinting, NothingToPrintIsReported) {
    // No tracks: no pages, and a printer name that does not exist is refused.
    EXPECT_FALSE(PrintSongScore(song, folder.filePath(QStringLiteral("none.pdf"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none.pdf"))));
    EXPECT_EQ(MakePrinter(QStringLiteral("no such printer here")), nullptr);
    EXPECT_TRUE(IsFileTarget(QStringLiteral("out.PDF")));
    EXPECT_TRUE(IsFileTarget(QStringLiteral("/tmp/out")));
    EXPECT_FALSE(IsFileTarget(QStringLiteral("Office laser")));
}

// The song that the screens print and engrave for comparison, beside the demo song.
TEST_F(ScorePrinting, ScoreSongIsWrittenAndReadsBack) {
    FillScoreSong(song, 24);
    const std::filesystem::path demo =
        std::filesystem::path(VELOTTA_BIN_DIR).parent_path() / "demo";
    std::filesystem::create_directories(demo);
    const std::string path = (demo / "score.mid").string();
    ASSERT_EQ(song->Save(path.c_str(), 3, 1), 1);
    CMusic* back = GetEngine()->CreateMusic(-1);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Load(path.c_str()), 1);
    EXPECT_EQ(back->GetTotalTS(), 480L * 24 + 120);
}

} // namespace
