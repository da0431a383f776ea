/*
 * Turns the bundle's picture sheet into a sheet of framed cells. Load checks and keeps the map and
 * the pictures, Recolour composes the cells from them, and CellOf finds a program's rectangle in
 * the result. Recolour starts from the pictures as loaded, so it can run again for each new
 * palette.
 */
#include "InstrumentPictures.h"

#include "platform/ResourceBundle.h"

#include <QPainter>

namespace {
constexpr UINT kMapId = 192;
constexpr int kFrame = 4;
} // namespace

bool InstrumentPictures::Load(const platform::ResourceBundle& bundle, const QPalette& palette) {
    const std::optional<QByteArray> map = bundle.LoadData(QStringLiteral("MAP"), kMapId);
    // The first byte counts the entries after it: a map of 128 entries has 129 bytes. The unsigned
    // cast keeps counts above 127 from turning negative.
    if (!map || map->isEmpty() || map->size() != static_cast<unsigned char>(map->at(0)) + 1)
        return false;
    const QImage pictures = bundle.LoadBitmap(QStringLiteral("INSTRUMENT_BMP"));
    if (pictures.isNull())
        return false;
    // Members change only after the checks above, so a failed load leaves earlier pictures in
    // place.
    m_map = map->mid(1);
    m_pictures = pictures.convertToFormat(QImage::Format_RGB32);
    m_rows = m_pictures.height() / kPicture;
    Recolour(palette);
    return true;
}

void InstrumentPictures::Recolour(const QPalette& palette) {
    if (m_pictures.isNull())
        return;
    const QColor face = palette.color(QPalette::Button);
    const QColor shadow = palette.color(QPalette::Dark);
    // The first picture's corner colour is the background, which becomes the button face.
    const QRgb background = m_pictures.pixel(0, 0);
    // A copy, because m_pictures must keep its background colour for the next call to find.
    QImage pictures = m_pictures;
    for (int y = 0; y < pictures.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pictures.scanLine(y));
        for (int x = 0; x < pictures.width(); ++x) {
            if (line[x] == background)
                line[x] = face.rgb();
        }
    }
    m_cells = QImage(kPerRow * kCell, m_rows * kCell, QImage::Format_RGB32);
    m_cells.fill(face);
    QPainter painter(&m_cells);
    const int inset = (kCell - kPicture) / 2;
    for (int row = 0; row < m_rows; ++row) {
        for (int col = 0; col < kPerRow; ++col) {
            const QRect cell(col * kCell, row * kCell, kCell, kCell);
            painter.drawImage(cell.topLeft() + QPoint(inset, inset), pictures,
                              QRect(col * kPicture, row * kPicture, kPicture, kPicture));
            // A raised frame, white on the top and left, shadow on the bottom and right.
            painter.fillRect(cell.left(), cell.top(), kCell, kFrame, Qt::white);
            painter.fillRect(cell.left(), cell.top(), kFrame, kCell, Qt::white);
            for (int i = 0; i < kFrame; ++i) {
                // Each line starts one pixel further in, which mitres the corners: i = 0 is 47
                // pixels long, i = 3 is 44.
                painter.fillRect(cell.left() + i + 1, cell.bottom() - i, kCell - i - 1, 1, shadow);
                painter.fillRect(cell.right() - i, cell.top() + i + 1, 1, kCell - i - 1, shadow);
            }
        }
    }
}

QRect InstrumentPictures::CellOf(BYTE program) const {
    if (program >= m_map.size())
        return {};
    const BYTE cell = static_cast<BYTE>(m_map.at(program));
    // An entry of 0x25 is column 5, row 2, so its cell starts at (240, 96).
    return QRect((cell & 0x0F) * kCell, (cell >> 4) * kCell, kCell, kCell);
}
