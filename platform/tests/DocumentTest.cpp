/*
 * Checks how a document and its views find and leave each other, and how a template builds a frame
 * around a new view. Pane stands in for a real view and records each update, so the tests read the
 * document's notifications from its list. Ties are checked from both ends, since either side may
 * be destroyed first.
 */
#include "platform/Document.h"
#include "platform/DocTemplate.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Seen {
    platform::View* sender;
    LPARAM hint;
};

class Pane : public QLabel, public platform::View {
public:
    using QLabel::QLabel;
    void OnUpdate(platform::View* sender, LPARAM hint, void*) override {
        seen.push_back({sender, hint});
    }
    std::vector<Seen> seen;
};

TEST(Document, UpdateAllViewsTellsEveryViewButTheSender) {
    platform::Document document;
    Pane a, b, c;
    document.AddView(&a);
    document.AddView(&b);
    document.AddView(&c);
    document.AddView(&a); // only once
    // The sender already shows its own change, so b is passed over; a hears it once although it
    // was added twice.
    document.UpdateAllViews(&b, -3);
    ASSERT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(a.seen[0].sender, &b);
    EXPECT_EQ(a.seen[0].hint, -3);
    EXPECT_TRUE(b.seen.empty());
    EXPECT_EQ(c.seen.size(), 1u);
    EXPECT_EQ(a.GetDocument(), &document);
}

TEST(Document, AViewLeavesItsDocumentWhenDestroyedAndTheOtherWayRound) {
    auto document = std::make_unique<platform::Document>();
    auto gone = std::make_unique<Pane>();
    Pane stays;
    document->AddView(gone.get());
    document->AddView(&stays);
    // The view must take itself off the list here, or the next update would call into a destroyed
    // object.
    gone.reset();
    EXPECT_EQ(document->Views().size(), 1u);
    document->UpdateAllViews(nullptr, -1);
    EXPECT_EQ(stays.seen.size(), 1u);
    document.reset();
    EXPECT_EQ(stays.GetDocument(), nullptr);
}

TEST(Document, TheTitleGoesToItsListener) {
    platform::Document document;
    QString caption;
    document.SetTitleListener([&](const QString& title) { caption = title; });
    document.SetTitle(QStringLiteral("Untitled"));
    EXPECT_EQ(caption, QStringLiteral("Untitled"));
    EXPECT_EQ(document.GetTitle(), QStringLiteral("Untitled"));
}

TEST(DocTemplate, MakesAFrameWithAViewThatJoinedTheDocument) {
    platform::Document document;
    Pane* made = nullptr;
    platform::DocTemplate paneTemplate(
        128, [](QWidget* parent, platform::Document*) { return new QWidget(parent); },
        [&](QWidget* frame, platform::Document*) {
            made = new Pane(frame);
            return std::pair<QWidget*, platform::View*>{made, made};
        });
    std::unique_ptr<QWidget> frame(paneTemplate.CreateNewFrame(&document, nullptr));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parentWidget(), frame.get());
    EXPECT_EQ(made->GetDocument(), &document);
    // Joining the document records nothing by itself in the tests above, so this entry comes from
    // CreateNewFrame.
    ASSERT_EQ(made->seen.size(), 1u); // the initial update
    EXPECT_EQ(paneTemplate.ResourceId(), 128u);

    platform::DocTemplate broken(
        128, [](QWidget* parent, platform::Document*) { return new QWidget(parent); },
        [](QWidget*, platform::Document*) { return std::pair<QWidget*, platform::View*>{}; });
    // A view factory that returns a null pair makes the whole call fail; the one view counted
    // below is the first template's.
    EXPECT_EQ(broken.CreateNewFrame(&document, nullptr), nullptr);
    EXPECT_EQ(document.Views().size(), 1u);
}

} // namespace
