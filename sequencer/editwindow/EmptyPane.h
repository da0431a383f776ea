#pragma once
// The pane of a kind whose editor is not part of the program: a plain view that keeps the
// fields and calls of its kind's interface and shows the kind's name.
//
// GUI thread.

#include "EditPane.h"

#include <QWidget>

#include <utility>

class QPaintEvent;

// Paints the empty pane of kind on widget.
void PaintEmptyPane(QWidget* widget, PaneKind kind);

template <class Pane>
class EmptyPane : public QWidget, public Pane {
public:
    template <class... Args>
    explicit EmptyPane(QWidget* parent, Args&&... args)
        : QWidget(parent), Pane(std::forward<Args>(args)...) {
        setMinimumSize(0, 0);
    }

    QWidget* Widget() override { return this; }

protected:
    void paintEvent(QPaintEvent*) override { PaintEmptyPane(this, Pane::Kind()); }
};
