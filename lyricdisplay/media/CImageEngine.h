#pragma once
// The display's background pictures. Two slots: one is on screen while the next picture is
// loaded and rendered into the other, and a change of picture turns the slots over. Pictures
// come from the picture list, from its explicit folder ("Special"), from [Image] DefaultFile or
// from a path the frame sets. BMP, PCX and GIF files go through the display's own decoders,
// every other picture through QImageReader. Each picture is rendered once into an image of the
// window's size (tiled, centred or stretched as [Image] IsFix, Type, Skip_x and Skip_y say),
// so painting only copies.
//
// Thread: every member runs on the user-interface thread, except that ShowNextImage,
// LoadNextAsync and RerenderAsync start one worker thread at a time, which decodes and renders
// into the prepared slot only. No picture is decoded on the user-interface thread, so no file
// holds it up. While Busy() that thread leaves the prepared slot alone: SwapSlots does nothing,
// a second worker is not started, ShowNextImage answers kPending, and a palette change is
// rendered by the worker. The worker tells the frame through setup.postLoadImage (wParam 1 when
// PostWhenDone was asked). The current path is guarded and may be read and set from any thread.

#include "media/CBackgroundTile.h"

#include <records/WinTypes.h>

#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

class CMediaList;
class QPainter;
namespace platform {
class Clock;
class ResourceBundle;
} // namespace platform

struct ImageEngineSetup {
    std::filesystem::path configPath;    // "config.ini"; DefaultFile is relative to its folder
    std::filesystem::path programFolder; // where "bkimage.bmp" lies
    const platform::ResourceBundle* bundle = nullptr; // bitmap 169, the tile's stand-in
    platform::Clock* clock = nullptr;                 // null: the system clock
    CMediaList* imageList = nullptr;                  // the picture list; null: none
    std::string pictureFolder; // [Image] Default without its final separator; empty: none
    bool asyncLoading = false; // [Image] AsyncLoading
    // Posts WMU_LOAD_IMAGE (wParam, lParam) to the frame; called from the worker thread.
    std::function<void(WPARAM wParam, LPARAM lParam)> postLoadImage;
};

class CImageEngine {
public:
    // The longest current path taken; a longer one is refused.
    static constexpr std::size_t kMaxPath = 4095;
    // Files larger than this are no pictures the display shows.
    static constexpr std::int64_t kMaxFileBytes = 256LL << 20;
    // Pictures narrower or lower than this are tiled at their size.
    static constexpr int kSmallPicture = 100;
    // Picks of PickNextFile before it takes a repeat of the previous path.
    static constexpr int kPickTries = 10;
    // ShowNextImage: the picture is being decoded on the worker.
    static constexpr int kPending = 2;

    explicit CImageEngine(ImageEngineSetup setup);
    // Waits for a running worker.
    ~CImageEngine();
    CImageEngine(const CImageEngine&) = delete;
    CImageEngine& operator=(const CImageEngine&) = delete;

    // Reads the settings, loads the background tile and starts the show of the first picture
    // (the default file, else up to two picks from the list or the "Special" folder; it is
    // decoded on the worker, see ShowNextImage). With AsyncLoading, returns 1 when the worker
    // was started on it (the frame prepares the following picture once it shows it), else 0.
    int Start(QSize client);
    // The window's client size, for the renders that follow.
    void SetClientSize(QSize client);
    QSize ClientSize() const { return m_client; }

    // Shows the picture of the current path (named) or of the next pick (not named) from the
    // free slot. 1 shown, 0 failed (the current path is then cleared), -1 nothing to show, or
    // kPending: the worker decodes it and then posts WMU_LOAD_IMAGE (wParam 1, the remembered
    // lParam 1), and the frame's next ShowNextImage(true) gives the outcome. A newer current
    // path by then is decoded in its turn.
    int ShowNextImage(bool named);
    // A ShowNextImage answered kPending and no later one gave its outcome yet.
    bool ShowPending() const { return m_showPending; }
    // Renders the shown picture again at the client size; 1 done, 0 nothing shown.
    int RerenderImage();
    // Paints the shown picture (the background tile where none is shown) for rect.
    void Paint(QPainter& painter, const QRect& rect) const;
    // Paints the background tile over rect.
    void PaintBackground(QPainter& painter, const QRect& rect) const;

    // Starts the worker that loads the next picture into the prepared slot (keepName: the
    // current path, else a pick from the list's explicit folder); nothing while busy. 1.
    int LoadNextAsync(bool keepName);
    // Starts a worker that renders the prepared slot at the client size; while busy it only
    // asks the running worker to do so. 1.
    int RerenderAsync();
    // Shows the picture the worker prepared; nothing while busy.
    void SwapSlots();
    bool Busy() const { return m_busy.load(std::memory_order_acquire); }
    // True when the worker finished a picture that SwapSlots has not shown yet.
    bool NextReady() const { return !Busy() && m_nextReady; }
    // Makes the running worker post WMU_LOAD_IMAGE (wParam 1) when done; lParam is kept for the
    // frame to take back.
    void PostWhenDone(LPARAM lParam);
    LPARAM RememberedLParam() const { return m_rememberedLParam; }
    // Waits until no worker runs.
    void WaitForWorker();

    // Picks the next path from the picture list into the current path, avoiding the previous
    // one; returns it (empty when the list gave none).
    std::string PickNextFile();
    std::string CurrentPath() const;
    // False (and the path unchanged) when path is longer than kMaxPath.
    bool SetCurrentPath(std::string_view path);
    void ClearCurrentPath() { SetCurrentPath({}); }
    // The resolved [Image] DefaultFile, empty when none.
    const std::string& DefaultPath() const { return m_defaultPath; }
    // The number of entries of the picture list; 0: only the background tile is shown.
    int HasPictures() const { return m_hasPictures; }
    void SetHasPictures(int count) { m_hasPictures = count; }
    // A picture is on screen.
    bool HasShownPicture() const;

    // One pass over the list: after a failed load the frame tries the next picture only while
    // fewer loads have failed in a row than the list has entries. A shown picture starts over.
    bool RetryAfterFailure();
    // Why the last load failed.
    QString LastError() const;

    // Colours of LCD_PALETTE (four-byte entries red, green, blue, flags; at most 256 taken) for
    // the own pictures' colour tables; the shown picture is rendered again, and the prepared one
    // by the worker when it runs.
    void SetPaletteOverride(std::span<const std::uint8_t> entries);
    void DropPaletteOverride();
    // Frees both slots.
    void FreeAll();

    // False when the own decoders read path (extension "bmp", "pcx" or "gif" in any case).
    static bool UsesKit(std::string_view path);

    // A decoded picture and where it came from. Own pictures with colour tables stay indexed.
    struct Picture {
        QImage image;
        bool own = false;
    };
    // Reads and decodes a picture file; a null image and error when it cannot be shown.
    static Picture LoadPicture(const std::filesystem::path& path, QString& error);

private:
    struct Slot {
        Picture picture;
        QImage rendered; // client-sized
        int mode = 0;    // 0 single, 1 tiled
    };

    bool LoadIntoSlot(int slot, const std::string& path);
    void SetLastError(const QString& error);
    bool RenderSlot(int slot, QSize client);
    int ModeForType();
    QImage WithPalette(const QImage& image) const;
    int TakePrepared(const std::string& path);
    void RunWorker(bool load, bool keepName, QSize client);
    void StartWorker(bool load, bool keepName);
    int ShownSlot() const { return 1 - m_selector; }
    bool StartWithDefault();
    bool StartFromList();

    ImageEngineSetup m_setup;
    platform::Clock& m_clock;
    CBackgroundTile m_tile;
    std::array<Slot, 2> m_slots;
    int m_selector = 0; // the slot the next load fills; the other one is shown
    QSize m_client;
    int m_type = 0;
    bool m_isFix = false;
    int m_skipX = 0;
    int m_skipY = 0;
    int m_imageMode = 0;
    int m_hasPictures = 0;
    int m_failures = 0;
    QString m_lastError;
    std::string m_defaultPath;
    std::string m_previousPath;
    mutable std::mutex m_paletteMutex; // the worker renders with the override too
    std::vector<QRgb> m_paletteOverride;

    mutable std::mutex m_pathMutex; // guards the current path and the last error
    std::string m_currentPath;

    std::thread m_worker;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_rerenderPending{false};
    std::atomic<bool> m_postWhenDone{false};
    LPARAM m_rememberedLParam = 0;
    // Written by the worker, read after Busy() turns false: the prepared slot holds a picture,
    // the path the worker read (empty: none), whether that failed and the size it rendered at.
    bool m_nextReady = false;
    std::string m_preparedPath;
    bool m_preparedFailed = false;
    QSize m_preparedClient;
    int m_workerSelector = 0;
    bool m_showPending = false;
};
