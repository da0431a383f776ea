#pragma once
// The grid's two in-place editors: a drop-down list and an edit box over a cell. Enter sends the
// value to the grid (CGridView::CommitChoice, CGridView::CommitText) and closes the editor when
// the grid accepts it; Escape closes it without sending; losing the focus sends the value once
// and closes the editor whatever the reply. The list opening its own popup is not a focus loss.
// A closed editor is only hidden and deleted later, so that it may close itself from inside its
// own handlers.
//
// GUI thread.

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

class CGridView;

// The control number of both editors.
inline constexpr int kGridEditorId = 1234;

template <class Control>
class CGridEditor : public Control {
public:
    CGridEditor(CGridView* grid, QWidget* parent) : Control(parent), m_grid(grid) {
        this->setProperty("ctrlId", kGridEditorId);
    }
    // Closes the editor without sending its value.
    void Close() {
        m_done = true;
        this->hide();
        this->deleteLater();
    }
    bool IsDone() const { return m_done; }

protected:
    // Sends the value to the grid; returns its reply.
    virtual int Send() = 0;
    // Whether a focus loss is only the editor's own popup taking the focus.
    virtual bool IsOwnPopup(const QFocusEvent& event) const {
        return event.reason() == Qt::PopupFocusReason;
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (Send() == 1)
                Close();
        } else if (event->key() == Qt::Key_Escape) {
            Close();
        } else {
            Control::keyPressEvent(event);
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        Control::focusOutEvent(event);
        if (m_done || IsOwnPopup(*event))
            return;
        m_done = true;
        Send();
        Close();
    }

    CGridView* m_grid;

private:
    bool m_done = false;
};

class CGridComboBox : public CGridEditor<QComboBox> {
public:
    CGridComboBox(CGridView* grid, QWidget* parent);

protected:
    int Send() override;
    bool IsOwnPopup(const QFocusEvent& event) const override;
};

class CGridEdit : public CGridEditor<QLineEdit> {
public:
    CGridEdit(CGridView* grid, QWidget* parent);

protected:
    int Send() override;
};
