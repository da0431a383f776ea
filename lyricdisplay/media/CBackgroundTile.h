#pragma once
// The picture tiled behind the display where no background picture covers the window:
// "bkimage.bmp" beside the program (an uncompressed BMP), else bitmap 169 of the display's
// resource bundle, else black.
//
// Thread: the user-interface thread; Paint may also run on the image engine's worker, which
// only reads it.

#include <QColor>
#include <QImage>

#include <filesystem>

class QPainter;
namespace platform {
class ResourceBundle;
}

class CBackgroundTile {
public:
    // Loads file; on failure the bundle's bitmap.
    void Load(const std::filesystem::path& file, const platform::ResourceBundle* bundle);
    // Tiles the picture from (0, 0) over rect.
    void Paint(QPainter& painter, const QRect& rect) const;
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};
