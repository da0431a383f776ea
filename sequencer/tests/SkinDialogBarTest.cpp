/*
 * Builds the skinned bar from dialog templates 900 (horizontal) and 901 (vertical) and compares
 * its controls with the places the templates themselves give. The helpers load a fresh copy of a
 * template for each question, so the expected numbers come from the resource and not from the bar
 * under test. The tests turn the bar, wrap it in a narrow parent, paint its backgrounds and set a
 * tip, each after a successful Create.
 */
#include "ControlsLibrarySuite.h"

#include "rOstraIds.h"
#include "toolbars/CSkinDialogBar.h"

#include "platform/ResourceBundle.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The template's skinned controls are made by the controls library's classes.
class SkinDialogBar : public ControlsLibrarySuite<> {
protected:
};

// The places the templates give, read straight from them.
QRect TemplatePlace(UINT templateId, int control) {
    // The page and its children die on return, so the rectangle is handed back by value.
    std::unique_ptr<QWidget> page(ToolBarBundle().LoadDialog(templateId, nullptr));
    for (QWidget* child : page->findChildren<QWidget*>()) {
        if (child->property("ctrlId").toInt() == control)
            return child->geometry();
    }
    // An unknown control gives a null rectangle of size 0 x 0.
    return {};
}

QSize TemplateSize(UINT templateId) {
    std::unique_ptr<QWidget> page(ToolBarBundle().LoadDialog(templateId, nullptr));
    return page->size();
}

TEST_F(SkinDialogBar, ControlsComeFromTheHorizontalTemplateAndSitWhereEachTemplateSays) {
    QMainWindow window;
    auto* bar = new CSkinDialogBar(&window);
    ASSERT_TRUE(bar->Create(&window, 900, 901, 1, &ToolBarBundle()));
    window.addToolBar(bar);
    window.show();
    for (int id : {2023, 2024, 2029, 2034, 2038, 1204})
        ASSERT_NE(bar->GetDlgItem(id), nullptr) << id;
    EXPECT_STREQ(bar->GetDlgItem(ctl::playBar::Play)->metaObject()->className(), "CZelBtn");
    // A template without the dialog-frame bit sizes the bar exactly.
    EXPECT_EQ(bar->Page()->size(), TemplateSize(900));
    EXPECT_EQ(bar->GetDlgItem(ctl::playBar::Position)->geometry(),
              TemplatePlace(dlg::PlayBar, ctl::playBar::Position));

    // Turning takes two calls here: the layout for the direction, then the switch to it. The same
    // controls are moved, not made anew.
    bar->LayoutVert();
    bar->UseVert();
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->Page()->size(), TemplateSize(901));
    for (int id : {2023, 2029, 2034, 1204})
        EXPECT_EQ(bar->GetDlgItem(id)->geometry(), TemplatePlace(901, id)) << id;

    // Back to horizontal: every control returns.
    bar->LayoutHorz();
    bar->UseHorz();
    for (int id : {2023, 2025, 2029, 2034, 2037, 2038, 1204})
        EXPECT_EQ(bar->GetDlgItem(id)->geometry(), TemplatePlace(900, id)) << id;
    EXPECT_EQ(bar->ActiveSize(), TemplateSize(900));
}

// A bar held by a plain layout, narrower than its template: the controls that would be cut off
// at the right edge go to rows below, and all come back when the parent is wide again.
TEST_F(SkinDialogBar, AWrappingBarKeepsEveryControlInsideItsParent) {
    QWidget parent;
    auto* rows = new QVBoxLayout(&parent);
    auto* bar = new CSkinDialogBar(&parent);
    ASSERT_TRUE(bar->Create(&parent, 900, 901, 1, &ToolBarBundle()));
    rows->addWidget(bar);
    rows->addStretch(1);
    bar->WrapToParent();
    const QSize full = TemplateSize(900);
    // Half the template's width cannot hold the single row, which forces the wrap.
    parent.resize(full.width() / 2, 300);
    parent.show();
    // The resize and layout events must be delivered before any geometry is read.
    QApplication::processEvents();

    // Direct children only: a nested widget's geometry is relative to its own parent and could not
    // be compared with the page's rectangle.
    const QList<QWidget*> controls =
        bar->Page()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(controls.isEmpty());
    EXPECT_LE(bar->Page()->width(), parent.width());
    EXPECT_GT(bar->Page()->height(), full.height());
    // Rows are as high as the template: with a height of 30, a page of 60 or 90 passes and one of
    // 75 does not.
    EXPECT_EQ(bar->Page()->height() % full.height(), 0);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->property("ctrlId").toInt());
        EXPECT_TRUE(bar->Page()->rect().contains(control->geometry()));
        for (QWidget* other : controls) {
            if (other != control) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()));
            }
        }
    }

    parent.resize(full.width() * 2, 300);
    QApplication::processEvents();
    EXPECT_EQ(bar->Page()->size(), full);
    for (int id : {2023, 2029, 2034, 1204})
        EXPECT_EQ(bar->GetDlgItem(id)->geometry(), TemplatePlace(900, id)) << id;
}

TEST_F(SkinDialogBar, MissingTemplatesFailAndMissingBackgroundsAreNoError) {
    CSkinDialogBar bar;
    // The horizontal template exists, but the missing vertical one is enough to make Create fail.
    EXPECT_FALSE(bar.Create(nullptr, 900, 4711, 1, &ToolBarBundle()));
    CSkinDialogBar good;
    ASSERT_TRUE(good.Create(nullptr, 900, 901, 1, &ToolBarBundle()));
    EXPECT_TRUE(good.LoadHorzBackground(QStringLiteral("TB_BK")));
    // Loading an unknown bitmap still reports success; its absence shows later, when
    // PaintBackground returns false for the vertical bar.
    EXPECT_TRUE(good.LoadVertBackground(QStringLiteral("NO_SUCH_BITMAP")));
    QImage target(40, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    EXPECT_TRUE(good.PaintBackground(painter, QRect(0, 0, 40, 20)));
    good.UseVert();
    EXPECT_FALSE(good.PaintBackground(painter, QRect(0, 0, 40, 20)));
    painter.end();
    const QImage background = ToolBarBundle().LoadBitmap(QStringLiteral("TB_BK"));
    // Equal pixels at the same coordinates mean the bitmap starts at the rectangle's top left
    // corner, unscaled.
    EXPECT_EQ(target.pixel(5, 5), background.pixel(5, 5));
}

TEST_F(SkinDialogBar, ButtonsGetTheirTipsFromTheBundle) {
    CSkinDialogBar bar;
    ASSERT_TRUE(bar.Create(nullptr, 900, 901, 1, &ToolBarBundle()));
    bar.AddButtonTip(bar.GetDlgItem(ctl::playBar::Stop), &ToolBarBundle(), str::StopTip);
    EXPECT_EQ(bar.GetDlgItem(ctl::playBar::Stop)->toolTip(), QStringLiteral("Stop"));
}

} // namespace
