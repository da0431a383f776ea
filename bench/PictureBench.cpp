// The lyric display's background pictures at 1920 x 1080: a picture file decoded, rendered to
// the window and painted (it must take under 50 ms), and the user-interface thread's share of a
// slide-show change with the loading worker (the swap and the repaint of the whole window): it
// must stay under one wipe frame of 16 ms, so the wipe never stalls by more than a frame.

#include "GuiBenchMain.h"

#include "media/CImageEngine.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// A scratch folder with a full-HD picture in each format the display reads.
class PictureFiles {
public:
    PictureFiles() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "picture-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < kWidth; ++x)
                row[x] = qRgb(x * 255 / kWidth, y * 255 / kHeight, (x ^ y) & 255);
        }
        picture.save(Path("photo.bmp"));
        picture.save(Path("photo.jpg"), nullptr, 90);
        // 256 colours for the GIF and the 8-bit PCX, made by ImageMagick.
        const QString source = Path("source.png");
        picture.save(source);
        for (const char* target : {"photo.gif", "photo.pcx"})
            std::system(("/usr/bin/convert '" + source.toStdString() + "' -colors 256 '" +
                         Path(target).toStdString() + "' 2>/dev/null")
                            .c_str());
    }
    ~PictureFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    QString Path(const char* name) const {
        return QString::fromStdString((m_folder / name).string());
    }
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

PictureFiles& Files() {
    static PictureFiles files;
    return files;
}

ImageEngineSetup Setup() {
    ImageEngineSetup setup;
    setup.configPath = Files().Folder() / "config.ini";
    setup.programFolder = Files().Folder();
    return setup;
}

void BM_PictureShown(benchmark::State& state, const char* name) {
    CImageEngine engine(Setup());
    engine.SetClientSize(QSize(kWidth, kHeight));
    const std::string path = Files().Path(name).toStdString();
    QImage screen(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        engine.SetCurrentPath(path);
        int shown = engine.ShowNextImage(true);
        while (shown == CImageEngine::kPending) { // decoded on the engine's worker
            engine.WaitForWorker();
            shown = engine.ShowNextImage(true);
        }
        if (shown != 1) {
            state.SkipWithError(engine.LastError().toStdString().c_str());
            break;
        }
        QPainter painter(&screen);
        engine.Paint(painter, screen.rect());
    }
}
BENCHMARK_CAPTURE(BM_PictureShown, bmp24, "photo.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PictureShown, gif, "photo.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PictureShown, pcx8, "photo.pcx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PictureShown, jpeg, "photo.jpg")->Unit(benchmark::kMillisecond);

// The user-interface thread's part of a slide-show change: the swap to the picture the worker
// prepared, the repaint of the whole window and the start of the next load. "longest_ms" is the
// worst change seen.
void BM_SlideShowChange(benchmark::State& state) {
    ImageEngineSetup setup = Setup();
    setup.asyncLoading = true;
    CImageEngine engine(setup);
    engine.SetClientSize(QSize(kWidth, kHeight));
    const std::string paths[2] = {Files().Path("photo.bmp").toStdString(),
                                  Files().Path("photo.gif").toStdString()};
    QImage screen(kWidth, kHeight, QImage::Format_RGB32);
    double longest = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.SetCurrentPath(paths[n++ & 1]);
        engine.LoadNextAsync(true);
        engine.WaitForWorker();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        engine.SwapSlots();
        {
            QPainter painter(&screen);
            engine.Paint(painter, screen.rect());
        }
        engine.LoadNextAsync(true);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        longest = std::max(longest, ms);
        state.PauseTiming();
        engine.WaitForWorker();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_SlideShowChange)->Unit(benchmark::kMillisecond);

} // namespace

VELOTTA_GUI_BENCHMARK_MAIN()
