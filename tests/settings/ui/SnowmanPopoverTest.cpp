/*
 * A popover for dressing a snowman is opened beside a fixed anchor, and the tests follow what it
 * sends and when it closes. A choice in the palette goes through the content to the callback,
 * which appends it to a list shared by the fixture. Closing is watched through the closed signal,
 * and placement is checked as plain arithmetic without a window.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "main/TestApplication.h"
#include "settings/ui/SnowmanPopover.h"
#include "settings/ui/SnowmanPopoverContent.h"
#include "settings/ui/SnowmanStylePalette.h"

namespace quill {
namespace {

class SnowmanPopoverTest : public ::testing::Test {
protected:
    SnowmanPopoverTest() { testing::testApplication(); }

    std::unique_ptr<SnowmanPopover> openPopover(const SnowmanStyle& style) {
        auto popover = std::make_unique<SnowmanPopover>(style, [this](const SnowmanStyle& s) { sent.push_back(s); });
        popover->setFixedContentSize(SnowmanPopover::desktopContentSize);
        popover->showAt(QRect(400, 500, 40, 60));
        return popover;
    }

    // Collects each style passed to the callback. The popovers are locals of the tests, so they
    // are gone before this list is.
    std::vector<SnowmanStyle> sent;
};

TEST_F(SnowmanPopoverTest, ShowsTheTitleAndTheDressAndSendsEachDifferentChoiceOnceWhileStayingOpen) {
    SnowmanStyle style;
    style.hat = SnowmanStyle::Hat::beanie;
    style.scarf = SnowmanStyle::Scarf::evergreen;
    const auto popover = openPopover(style);
    ASSERT_TRUE(popover->isVisible());
    SnowmanPopoverContent* content = popover->content();
    EXPECT_EQ(content->size(), QSize(330, 350));

    const QLabel* title = content->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Dress your snowman");
    EXPECT_GE(title->font().weight(), QFont::DemiBold);
    EXPECT_EQ(title->geometry().topLeft(), QPoint(16, 16));

    SnowmanStylePalette* picker = content->picker();
    EXPECT_EQ(picker->style(), style);
    // Buttons follow a fixed order: the beanie is the third hat and evergreen the second scarf.
    EXPECT_TRUE(picker->hatButtons()[2]->isChecked());
    EXPECT_TRUE(picker->scarfButtons()[1]->isChecked());
    // Every row fits inside the fixed content.
    for (const auto* row : {&picker->hatButtons(), &picker->faceButtons(), &picker->scarfButtons()}) {
        // The last button stands for its whole row. Its position is mapped into the content
        // because a button's own geometry is relative to its direct parent.
        const QAbstractButton* last = row->back();
        const QRect r(last->mapTo(content, QPoint()), last->size());
        EXPECT_TRUE(content->rect().contains(r)) << last->text().toStdString();
    }

    // This hat is already worn, so the click changes nothing and must send nothing.
    QTest::mouseClick(picker->hatButtons()[2], Qt::LeftButton);
    EXPECT_TRUE(sent.empty());
    QTest::mouseClick(picker->faceButtons()[2], Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1u);
    SnowmanStyle expected = style;
    expected.face = SnowmanStyle::Face::surprised;
    EXPECT_EQ(sent[0], expected);
    EXPECT_EQ(content->snowmanStyle(), expected);
    EXPECT_TRUE(popover->isVisible());
    // The same face again: still one entry, as the choice is compared with the current style and
    // not with the one the popover opened with.
    QTest::mouseClick(picker->faceButtons()[2], Qt::LeftButton);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(SnowmanPopoverTest, EscapeOrAClickOutsideClosesItAndClosedIsEmittedOnce) {
    for (const bool escape : {true, false}) {
        const auto popover = openPopover(SnowmanStyle::classic);
        QSignalSpy closed(popover.get(), &SnowmanPopover::closed);
        ASSERT_TRUE(popover->isVisible());
        if (escape) {
            // The key goes to a button inside the popover, so Escape must work from there too.
            QTest::keyClick(popover->content()->picker()->hatButtons()[1], Qt::Key_Escape);
        } else {
            // The point is relative to the popover, so negative coordinates lie outside it.
            QTest::mouseClick(popover.get(), Qt::LeftButton, {}, QPoint(-30, -30));
        }
        EXPECT_FALSE(popover->isVisible()) << escape;
        // It is already closed; hiding and closing again must not emit a second signal.
        popover->hide();
        popover->close();
        EXPECT_EQ(closed.count(), 1) << escape;
        EXPECT_TRUE(sent.empty());
    }
    // Destroyed while shown: its owner did it and hears nothing.
    auto popover = openPopover(SnowmanStyle::classic);
    int closings = 0;
    QObject::connect(popover.get(), &SnowmanPopover::closed, [&] { ++closings; });
    // No hide comes first, so a signal sent during destruction would be counted.
    popover.reset();
    EXPECT_EQ(closings, 0);
}

// Above is tried first, then below, each with a gap of 4, and x is centred on the anchor before it
// is held within the screen.
TEST_F(SnowmanPopoverTest, PlacedAboveTheAnchorOrBelowItWithoutRoomAndKeptOnTheScreen) {
    const QRect screen(0, 0, 1000, 800);
    const QSize size(332, 352);
    struct Case {
        QRect anchor;
        QPoint expected;
    };
    // In the first case the anchor's centre is 400 + 20 = 420, and 420 - 332 / 2 = 254. With the
    // anchor at y 100, above would start at 100 - 4 - 352 = -256, so it goes below. In the last
    // case above gives -56 and below would end at 900 + 4 + 352 = 1256, past 800, so the bottom
    // edge is held at 800 and the anchor is covered.
    const Case cases[] = {
        {{400, 500, 40, 60}, {254, 500 - 4 - 352}},  // above, centred
        {{400, 100, 40, 60}, {254, 160 + 4}},        // no room above: below
        {{0, 700, 20, 20}, {0, 700 - 4 - 352}},      // held at the left edge
        {{980, 100, 20, 60}, {1000 - 332, 164}},     // held at the right edge
        {{400, 300, 40, 600}, {254, 800 - 352}},     // room nowhere: on the screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnowmanPopover::placement(c.anchor, size, screen), c.expected) << c.anchor.x() << "," << c.anchor.y();
    }
    // A screen not at the origin.
    EXPECT_EQ(SnowmanPopover::placement({1500, 50, 40, 40}, size, QRect(1000, 0, 800, 600)), QPoint(1354, 94));
}

}  // namespace
}  // namespace quill
