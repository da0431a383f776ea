#pragma once
// The range label dialog: template 101 of the library's bundle, two edit boxes (1000 the lower
// end, 1001 the upper end), OK and Cancel with the bundle's button images. It opens at a
// screen point, can be dragged by its body, and runs window-modal without blocking.

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QDialog;

class CZelRegionLabelDialog : public QObject {
    Q_OBJECT

public:
    using Accepted = std::function<void(const QString& lower, const QString& upper)>;

    // Opens the dialog over owner (which owns it) with the two texts; accepted runs with the
    // texts when it ends with OK. Null when the bundle has no such template.
    static QDialog* Open(QWidget* owner, const QString& lower, const QString& upper, QPoint at,
                         Accepted accepted);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit CZelRegionLabelDialog(QDialog* dialog);
};
