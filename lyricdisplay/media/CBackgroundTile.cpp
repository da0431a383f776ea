#include "media/CBackgroundTile.h"

#include "rTuno32Ids.h"

#include "decoders/OwnImage.h"
#include "media/DibImage.h"

#include "platform/ResourceBundle.h"

#include <QBrush>
#include <QPainter>

#include <fstream>
#include <iterator>

void CBackgroundTile::Load(const std::filesystem::path& file,
                           const platform::ResourceBundle* bundle) {
    m_image = {};
    std::ifstream in(file, std::ios::binary);
    if (in) {
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        // Only a plain uncompressed BMP serves as the tile.
        if (GetBmpKind(bytes) == BMP_PLAIN) {
            const OwnImageResult decoded = LoadOwnImage(bytes);
            if (decoded.code == DECODE_OK)
                m_image = DibToImage(decoded.dib);
        }
    }
    if (m_image.isNull() && bundle)
        m_image = bundle->LoadBitmap(bitmap::StandIn);
}

void CBackgroundTile::Paint(QPainter& painter, const QRect& rect) const {
    if (m_image.isNull()) {
        painter.fillRect(rect, Qt::black);
        return;
    }
    // Tiles start at (0, 0) of the window, whatever the rectangle.
    painter.fillRect(rect, QBrush(m_image)); // a texture brush works off the GUI thread too
}
