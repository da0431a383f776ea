#pragma once
// The instrument pictures of the program numbers: the map from a program to the cell of its
// picture ("MAP" 192: a length byte, then per program the column in the low and the row in the
// high four bits) and the pictures (40 x 40, 16 a row, "INSTRUMENT_BMP") set each into the
// middle of a raised 48 x 48 cell on the button face.
//
// GUI thread.

#include <records/WinTypes.h>

#include <QByteArray>
#include <QImage>
#include <QPalette>

namespace platform {
class ResourceBundle;
}

class InstrumentPictures {
public:
    static constexpr int kCell = 48;
    static constexpr int kPicture = 40;
    static constexpr int kPerRow = 16;

    // False when the map is missing or its length byte does not match its size, or the
    // pictures are missing.
    bool Load(const platform::ResourceBundle& bundle, const QPalette& palette);
    // Builds the cells again in the palette's colours (the system colours changed).
    void Recolour(const QPalette& palette);

    const QByteArray& Map() const { return m_map; }
    int Rows() const { return m_rows; }
    const QImage& Cells() const { return m_cells; }
    // The cell of a program's picture; an empty rectangle when the map has no entry for it.
    QRect CellOf(BYTE program) const;

private:
    QByteArray m_map;
    QImage m_pictures;
    QImage m_cells;
    int m_rows = 0;
};
