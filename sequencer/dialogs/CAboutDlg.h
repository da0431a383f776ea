#pragma once
// The picture dialog: bitmap 193 of the program's bundle stretched over its picture frame,
// inset by 10 pixels on the left and top and 11 on the right and bottom.
//
// GUI thread.

#include "platform/TemplateDialog.h"

#include <QImage>

class CAboutDlg : public platform::TemplateDialog {
public:
    explicit CAboutDlg(const platform::ResourceBundle& bundle, QWidget* parent = nullptr);

    // Where the picture goes in the dialog; empty without a picture frame.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_bitmap;
};
