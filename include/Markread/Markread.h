#pragma once
// The lyric page markup library. It keeps one current document per process: HTMLParsing parses a
// page written in a small HTML subset into it, DrawHTML paints it, MarkreaderToNULL frees it and
// RunHTMLTokenTestDlg shows its token list. Call from the GUI thread only.

class QPainter;
class QWidget;

extern "C" {

// Frees the current document and parses NUL-terminated `text` into a new one. Tabs, carriage
// returns and line feeds outside tags are rewritten to spaces in `text`; the document keeps copies
// of what it needs. A null or empty text gives a document without tokens. Returns 1, or 0 when
// memory ran out (there is no document then).
int HTMLParsing(char* text);

// Paints the current document into the rectangle (0, 0, cx, cy) of the painter, starting from
// the painter's pen colour. The painter's state is as before when it returns.
void DrawHTML(QPainter* dc, int cx, int cy);

// Shows the current document's tokens in a modal viewer; does nothing without tokens.
void RunHTMLTokenTestDlg(QWidget* parent);

// Frees the current document; does nothing when there is none.
void MarkreaderToNULL();
}
