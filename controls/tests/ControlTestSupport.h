#pragma once
// Helpers of the controls' tests: real mouse events, recorded notifications, the test bundle
// and pixels read from grab().

#include "Controls/CControlBase.h"

#include "platform/ResourceBundle.h"
#include "platform/testing/GuiTest.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace controls::testing {

// The test skins: strings and bitmaps of "rControlsTest.rcc".
inline SkinModule TestBundle() {
    static std::unique_ptr<platform::ResourceBundle> bundle = [] {
        QString error;
        auto opened = platform::ResourceBundle::Open(QStringLiteral("rControlsTest"), &error,
                                                     QStringLiteral(VELOTTA_BIN_DIR));
        EXPECT_TRUE(opened) << error.toStdString();
        return opened;
    }();
    return bundle.get();
}

inline const QColor kBlack(0, 0, 0);
inline const QColor kWhite(255, 255, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 255, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kYellow(255, 255, 0);
inline const QColor kCyan(0, 255, 255);

struct Notice {
    int id;
    int code;
    LPARAM value;
    bool operator==(const Notice&) const = default;
};

inline void PrintTo(const Notice& n, std::ostream* os) {
    *os << "{id " << n.id << ", code " << n.code << ", value " << n.value << "}";
}

// Records every notification a control sends to its parent.
class Notices {
public:
    explicit Notices(CControlBase& control) {
        QObject::connect(&control, &CControlBase::ControlNotification,
                         [this](int id, int code, LPARAM value) {
                             m_notices.push_back({id, code, value});
                         });
    }
    const std::vector<Notice>& All() const { return m_notices; }
    std::vector<LPARAM> Values() const {
        std::vector<LPARAM> values;
        for (const Notice& n : m_notices) {
            values.push_back(n.value);
        }
        return values;
    }
    void Clear() { m_notices.clear(); }

private:
    std::vector<Notice> m_notices;
};

using platform::testing::Click;
using platform::testing::DoubleClick;
using platform::testing::Grab;
using platform::testing::Move;
using platform::testing::PixelAt;
using platform::testing::Press;
using platform::testing::Release;

// A colour of the application's (fixed) palette, as painted: 8 bits a channel.
inline QColor Sys(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
    return QColor::fromRgb(QApplication::palette().color(group, role).rgb());
}

} // namespace controls::testing

namespace controls::testing {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

// Shows a widget on the offscreen screen and lets it paint.
inline void ShowAndSettle(QWidget* w) {
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
}

} // namespace controls::testing
