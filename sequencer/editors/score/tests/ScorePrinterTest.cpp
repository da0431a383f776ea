// The printed score: every measure through the last one on paper, pages as laid out, a PDF file
// written through the print layer; and the score song the screens print.

#include "ScoreSong.h"

#include "editors/score/CStaffView.h"
#include "editors/score/ScorePrinter.h"

#include "SongFixture.h"
#include "platform/testing/Screens.h"
#include "shell/PrintTarget.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>
#include <map>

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

    // The words of a PDF file's pages as poppler reads them back, with their boxes in points.
    struct Word {
        int page;
        double x;
        double y;
        double right;
    };
    static std::multimap<QString, Word> PdfWords(const QString& path, double& pageWidth) {
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"),
                     {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        EXPECT_TRUE(reader.waitForFinished(60000));
        const QString html = QString::fromUtf8(reader.readAllStandardOutput());
        static const QRegularExpression page(QString::fromLatin1(R"re(<page width="([\d.]+)")re"));
        static const QRegularExpression word(QString::fromLatin1(
            R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)"[^>]*>([^<]*)</word>)re"));
        pageWidth = page.match(html).captured(1).toDouble();
        std::multimap<QString, Word> words;
        int pageNumber = -1;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(0).startsWith(QLatin1String("<page"))) {
                ++pageNumber;
                continue;
            }
            words.insert({m.captured(4),
                          {pageNumber, m.captured(1).toDouble(), m.captured(2).toDouble(),
                           m.captured(3).toDouble()}});
        }
        return words;
    }

    // Prints the song, saved as a native file, with the program's print-to form; the PDF's words.
    std::multimap<QString, Word> PrintWithTheProgram() {
        const QString songPath = folder.filePath(QStringLiteral("song.ze4"));
        EXPECT_EQ(song->Save(QFile::encodeName(songPath).constData(), MFT_NATIVE, -1), 1);
        const QString pdf = folder.filePath(QStringLiteral("out.pdf"));
        const QString runtime = folder.filePath(QStringLiteral("runtime"));
        EXPECT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess velotta;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           QStringLiteral("suppressions=" VELOTTA_SOURCE_DIR "/scripts/lsan.supp"));
        velotta.setProcessEnvironment(environment);
        velotta.start(QStringLiteral(VELOTTA_BIN_DIR "/Velotta"), {"/pt", songPath, pdf});
        EXPECT_TRUE(velotta.waitForFinished(180000));
        EXPECT_EQ(velotta.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velotta.exitCode(), 0) << velotta.readAllStandardError().toStdString();
        EXPECT_GE(PdfPages(pdf), 1);
        double width = 0;
        return PdfWords(pdf, width);
    }

    // The score song with a syllable on the first ("bar<n>") and the third ("mid<n>") beat of
    // each of its 24 measures.
    void FillLyricSong() {
        FillScoreSong(song, 24, false);
        ASSERT_TRUE(song->InsertTrack(BYTE(3), 0, 0));
        ASSERT_TRUE(song->SetLyricTrack(3));
        for (int m = 0; m < 24; ++m) {
            AddScoreSyllable(song, 3, 480L * m, 60, ("bar" + std::to_string(m + 1)).c_str());
            AddScoreSyllable(song, 3, 480L * m + 240, 60, ("mid" + std::to_string(m + 1)).c_str());
        }
    }
    // A score view of the song, as an edit window's would be.
    void Show(CStaffView& view) {
        view.resize(1000, 800);
        view.SetMusic(song);
        view.OnInitialUpdate();
    }

    QTemporaryDir folder;
};

TEST_F(ScorePrinting, EveryMeasureThroughTheLastIsPrinted) {
    // The last bar's note is tied over into a 41st measure, which holds the song's end.
    FillScoreSong(song, 40);
    ASSERT_EQ(song->GetTotalTS(), 480L * 40 + 120);
    CStaffView view;
    Show(view);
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
    Show(view);
    ScorePrinter score(view);
    ASSERT_EQ(score.PrintedMeasures().size(), 1u);
    const QString path = folder.filePath(QStringLiteral("one.pdf"));
    EXPECT_TRUE(PrintSongScore(song, path, QString()));
    EXPECT_EQ(PdfPages(path), 1);
}

TEST_F(ScorePrinting, NothingToPrintIsReported) {
    // No tracks: no pages, and a printer name that does not exist is refused.
    EXPECT_FALSE(PrintSongScore(song, folder.filePath(QStringLiteral("none.pdf")), QString()));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none.pdf"))));
    EXPECT_EQ(MakePrinter(QStringLiteral("no such printer here")), nullptr);
    EXPECT_TRUE(IsFileTarget(QStringLiteral("out.PDF")));
    EXPECT_TRUE(IsFileTarget(QStringLiteral("/tmp/out")));
    EXPECT_FALSE(IsFileTarget(QStringLiteral("Office laser")));
    // A file that cannot be written is no success.
    FillScoreSong(song, 4);
    EXPECT_FALSE(
        PrintSongScore(song, folder.filePath(QStringLiteral("no/such/folder/x.pdf")), QString()));
}

TEST_F(ScorePrinting, LyricsStandUnderTheirNotesOnEverySystem) {
    FillLyricSong();
    CStaffView view;
    Show(view);
    const QString path = folder.filePath(QStringLiteral("lyrics.pdf"));
    std::unique_ptr<QPrinter> printer = MakePrinter(path);
    ScorePrinter score(view);
    ASSERT_GE(score.Print(*printer, QString()), 2);
    double pageWidth = 0;
    const std::multimap<QString, Word> words = PdfWords(path, pageWidth);
    ASSERT_GT(pageWidth, 0);

    // Each syllable once, on its measure's page, inside the page, after its bar's syllable.
    for (int m = 0; m < 24; ++m) {
        const QString bar = QStringLiteral("bar%1").arg(m + 1);
        const QString mid = QStringLiteral("mid%1").arg(m + 1);
        ASSERT_EQ(words.count(bar), 1u) << m;
        ASSERT_EQ(words.count(mid), 1u) << m;
        const Word b = words.find(bar)->second, d = words.find(mid)->second;
        int page = 0;
        while (score.Pages()[std::size_t(page)].lastMeasure < m)
            ++page;
        EXPECT_EQ(b.page, page) << m;
        EXPECT_LT(b.x, d.x) << m;
        EXPECT_EQ(b.y, d.y) << m;
        EXPECT_LE(d.right, pageWidth) << m;
    }
    // Every system's first syllable stands at the start of its own system, near the left edge,
    // and each system's syllables lie below the previous system's on the page.
    for (const tagSTAFFPAGE& page : score.Pages()) {
        long first = page.firstMeasure;
        double previousY = -1;
        for (int s = 0; s < page.systems && first <= 23; ++s) {
            const Word start = words.find(QStringLiteral("bar%1").arg(first + 1))->second;
            EXPECT_LT(start.x, pageWidth / 4) << "measure " << first + 1;
            EXPECT_GT(start.y, previousY) << "measure " << first + 1;
            previousY = start.y;
            first += page.measuresPerSystem[std::size_t(s)];
        }
    }
}

TEST_F(ScorePrinting, APageLooksTheSameAtEveryResolution) {
    // The same pages at 300 and 1200 dots per inch: every syllable, each under its note, at the
    // same place on paper (poppler answers in points).
    FillLyricSong();
    CStaffView view;
    Show(view);
    std::map<QString, Word> places[2];
    const int resolutions[] = {300, 1200};
    for (int r = 0; r < 2; ++r) {
        const QString path = folder.filePath(QStringLiteral("at%1.pdf").arg(resolutions[r]));
        std::unique_ptr<QPrinter> printer = MakePrinter(path);
        printer->setResolution(resolutions[r]);
        ASSERT_GE(ScorePrinter(view).Print(*printer, QString()), 2);
        double width = 0;
        for (const auto& [text, word] : PdfWords(path, width))
            places[r].insert({text, word});
    }
    ASSERT_GE(places[0].size(), 48u);
    for (const auto& [text, word] : places[0]) {
        if (!text.startsWith(QLatin1String("bar")) && !text.startsWith(QLatin1String("mid")))
            continue;
        ASSERT_EQ(places[1].count(text), 1u) << qPrintable(text);
        const Word& other = places[1].at(text);
        EXPECT_EQ(other.page, word.page) << qPrintable(text);
        EXPECT_NEAR(other.x, word.x, 3) << qPrintable(text);
        EXPECT_NEAR(other.y, word.y, 3) << qPrintable(text);
    }
}

TEST_F(ScorePrinting, TheProgramPrintsASongToAPdfFileAndEnds) {
    FillScoreSong(song, 8);
    const std::multimap<QString, Word> words = PrintWithTheProgram();
    EXPECT_EQ(words.count(QStringLiteral("Demo")), 1u) << "the title";
    EXPECT_GE(words.count(QStringLiteral("Sing")), 1u) << "the lyrics";
}

// Forty staves make a system taller than the page: the one page says so in the program's words.
TEST_F(ScorePrinting, TheProgramSaysWhenAPageCannotHoldOneSystem) {
    for (int t = 0; t < 40; ++t) {
        ASSERT_TRUE(song->InsertTrack(BYTE(t), 0, 0));
        AddScoreNote(song, BYTE(t), 0, 480, 60 + t % 12);
    }
    const std::multimap<QString, Word> words = PrintWithTheProgram();
    EXPECT_EQ(words.count(QStringLiteral("small")), 1u);
    EXPECT_EQ(words.count(QStringLiteral("system")), 1u);
}

// The song that the screens print and engrave for comparison (written into the screens run's
// folder when one asks): a MIDI file for the engraver and a native song, which keeps its lyric
// track, for the program to print.
TEST_F(ScorePrinting, ScoreSongIsWrittenAndReadsBack) {
    FillScoreSong(song, 24);
    const long syllables = song->GetTrack(3)->GetNumEvents();
    ASSERT_GT(syllables, 24);
    const QTemporaryDir own;
    const std::filesystem::path demo = platform::testing::ScreensFolderOr(own.path());
    const std::string midi = (demo / "score.mid").string();
    const std::string native = (demo / "score.ze4").string();
    ASSERT_EQ(song->Save(midi.c_str(), MFT_SMF, 1), 1);
    ASSERT_EQ(song->Save(native.c_str(), MFT_NATIVE, -1), 1);
    for (const std::string& path : {midi, native}) {
        CMusic* back = GetEngine()->CreateMusic(-1);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->Load(path.c_str()), 1) << path;
        EXPECT_EQ(back->GetTotalTS(), 480L * 24 + 120) << path;
        if (path == native) {
            ASSERT_EQ(back->GetLyricTrack(), 3);
            EXPECT_EQ(back->GetTrack(3)->GetNumEvents(), syllables);
        }
    }
}

} // namespace
