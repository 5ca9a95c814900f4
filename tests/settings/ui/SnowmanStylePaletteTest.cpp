/*
 * Opens the style palette on a given dress, clicks its buttons and compares three things: the
 * checked marks, the styles that `styleChanged` carries and the dress that each small sample
 * wears. The fixture's `open` must run first in a palette test, since it creates both the palette
 * and the spy the checks read. The last test leaves the palette out: it renders one miniature into
 * an image and measures the drawn pixels to check scale, centring and base.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "main/TestApplication.h"
#include "settings/ui/SnowmanMiniature.h"
#include "settings/ui/SnowmanStylePalette.h"

namespace quill {
namespace {

using Hat = SnowmanStyle::Hat;
using Face = SnowmanStyle::Face;
using Body = SnowmanStyle::Body;
using Scarf = SnowmanStyle::Scarf;

SnowmanStyle dressed(std::optional<Hat> hat, Face face, Body body, Scarf scarf) { return {hat, face, body, scarf}; }

// Reads the whole row, so comparing it with `onlyAt` fails on a second checked button as well as
// on a missing one.
std::vector<bool> checkedStates(const std::vector<QAbstractButton*>& buttons) {
    std::vector<bool> states;
    for (const QAbstractButton* b : buttons) states.push_back(b->isChecked());
    return states;
}

// `index` must be below `count`, as the write is not bounds-checked. For example, `onlyAt(4, 2)`
// gives false, false, true, false.
std::vector<bool> onlyAt(std::size_t count, std::size_t index) {
    std::vector<bool> states(count, false);
    states[index] = true;
    return states;
}

// Buttons without text are listed by their accessible name, so the scarf swatches can be compared
// in the same way as the labelled rows.
QStringList titles(const std::vector<QAbstractButton*>& buttons) {
    QStringList list;
    for (const QAbstractButton* b : buttons) list << (b->text().isEmpty() ? b->accessibleName() : b->text());
    return list;
}

// Finds the first miniature among the button's descendants. The result is null when there is none,
// and the callers dereference it directly.
const SnowmanMiniature* miniatureOf(const QAbstractButton* button) {
    return button->findChild<const SnowmanMiniature*>();
}

class SnowmanStylePaletteTest : public ::testing::Test {
protected:
    // Qt needs an application object before the first widget exists, so this runs in the
    // constructor and not in `open`.
    SnowmanStylePaletteTest() { testing::testApplication(); }

    // May be called repeatedly within one test, each call replacing both the palette and the spy.
    // The spy is attached after `show`, so its count starts at zero and leaves out anything
    // emitted while the palette was being built or shown.
    void open(const SnowmanStyle& style) {
        palette = std::make_unique<SnowmanStylePalette>(style);
        palette->resize(298, 300);
        palette->show();
        spy = std::make_unique<QSignalSpy>(palette.get(), &SnowmanStylePalette::styleChanged);
    }
    // Needs at least one recorded signal, so callers first assert the count. The style is the
    // signal's first argument, unpacked from a QVariant.
    SnowmanStyle lastSent() const { return spy->last().at(0).value<SnowmanStyle>(); }

    std::unique_ptr<SnowmanStylePalette> palette;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(SnowmanStylePaletteTest, TitlesAndAccessibleNames) {
    open(SnowmanStyle::classic);
    EXPECT_EQ(titles(palette->hatButtons()), QStringList({"None", "Santa", "Beanie", "Top hat"}));
    EXPECT_EQ(titles(palette->faceButtons()), QStringList({"Cheerful", "Sleepy", "Surprised"}));
    EXPECT_EQ(titles(palette->bodyButtons()), QStringList({"Round", "Tall"}));
    EXPECT_EQ(titles(palette->scarfButtons()),
              QStringList({"Cranberry scarf", "Evergreen scarf", "Gold scarf", "Blue scarf"}));
    for (QAbstractButton* swatch : palette->scarfButtons()) EXPECT_TRUE(swatch->text().isEmpty());

    // Capitals inside a word are lowered, not taken as word breaks: "topHat" becomes "Tophat",
    // which is why the button's title "Top hat" can't come from this function alone.
    EXPECT_EQ(SnowmanStylePalette::capitalized("topHat"), "Tophat");
    EXPECT_EQ(SnowmanStylePalette::capitalized("gOLD leaf"), "Gold Leaf");
}

TEST_F(SnowmanStylePaletteTest, ShowsTheCurrentDressSelectedAndEachSampleWithOneChoiceChanged) {
    const SnowmanStyle styles[] = {
        dressed(std::nullopt, Face::sleepy, Body::tall, Scarf::gold),
        dressed(Hat::topHat, Face::surprised, Body::round, Scarf::blue),
        dressed(Hat::beanie, Face::cheerful, Body::tall, Scarf::evergreen),
    };
    for (const SnowmanStyle& style : styles) {
        open(style);
        // The hat row starts with "None", so a hat's button sits one place after its enum value:
        // no hat gives 0, and `topHat`, with value 2, gives 3. The other rows have no such entry
        // and use the enum value directly.
        const std::size_t hat = style.hat ? static_cast<std::size_t>(*style.hat) + 1 : 0;
        EXPECT_EQ(checkedStates(palette->hatButtons()), onlyAt(4, hat));
        EXPECT_EQ(checkedStates(palette->faceButtons()), onlyAt(3, static_cast<std::size_t>(style.face)));
        EXPECT_EQ(checkedStates(palette->bodyButtons()), onlyAt(2, static_cast<std::size_t>(style.body)));
        EXPECT_EQ(checkedStates(palette->scarfButtons()), onlyAt(4, static_cast<std::size_t>(style.scarf)));

        for (std::size_t i = 0; i < 4; ++i) {
            // A sample wears the current dress with just its own row's choice replaced, so it
            // previews what a click on it would give.
            SnowmanStyle expected = style;
            expected.hat = SnowmanStylePalette::hats[i];
            EXPECT_EQ(miniatureOf(palette->hatButtons()[i])->style(), expected);
        }
        for (std::size_t i = 0; i < 3; ++i) {
            SnowmanStyle expected = style;
            expected.face = SnowmanStyle::allFaces[i];
            EXPECT_EQ(miniatureOf(palette->faceButtons()[i])->style(), expected);
        }
        EXPECT_EQ(spy->count(), 0);
    }
}

TEST_F(SnowmanStylePaletteTest, OnlyAChoiceOfAnotherValueIsSentAndTheMarksFollow) {
    const SnowmanStyle start = dressed(std::nullopt, Face::cheerful, Body::round, Scarf::cranberry);
    open(start);
    // Index 0 is the starting choice in all four rows (no hat, cranberry, round, cheerful), so
    // none of these clicks changes a value.
    QTest::mouseClick(palette->hatButtons()[0], Qt::LeftButton);
    QTest::mouseClick(palette->scarfButtons()[0], Qt::LeftButton);
    QTest::mouseClick(palette->bodyButtons()[0], Qt::LeftButton);
    QTest::mouseClick(palette->faceButtons()[0], Qt::LeftButton);
    EXPECT_EQ(spy->count(), 0);
    EXPECT_TRUE(palette->hatButtons()[0]->isChecked());  // a click on the choice keeps it

    QTest::mouseClick(palette->hatButtons()[3], Qt::LeftButton);
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(lastSent(), dressed(Hat::topHat, Face::cheerful, Body::round, Scarf::cranberry));
    EXPECT_EQ(checkedStates(palette->hatButtons()), onlyAt(4, 3));
    // A new hat must also reach the samples of the other rows, here a face that was not clicked.
    EXPECT_EQ(miniatureOf(palette->faceButtons()[1])->style().hat, Hat::topHat);

    QTest::mouseClick(palette->scarfButtons()[2], Qt::LeftButton);
    ASSERT_EQ(spy->count(), 2);
    EXPECT_EQ(lastSent(), dressed(Hat::topHat, Face::cheerful, Body::round, Scarf::gold));
    EXPECT_EQ(checkedStates(palette->scarfButtons()), onlyAt(4, 2));

    QTest::mouseClick(palette->bodyButtons()[1], Qt::LeftButton);
    QTest::mouseClick(palette->faceButtons()[1], Qt::LeftButton);
    ASSERT_EQ(spy->count(), 4);
    // The two clicks add to the earlier ones: the top hat and gold scarf are still there beside
    // the new body and face.
    EXPECT_EQ(palette->style(), dressed(Hat::topHat, Face::sleepy, Body::tall, Scarf::gold));

    // Keyboard: Space on a focused choice.
    palette->hatButtons()[1]->setFocus();
    QTest::keyClick(palette->hatButtons()[1], Qt::Key_Space);
    ASSERT_EQ(spy->count(), 5);
    EXPECT_EQ(lastSent().hat, Hat::santa);

    // Showing a dress from code sends nothing.
    palette->setStyle(start);
    // The dress does change here, from Santa hat, sleepy, tall and gold back to `start`, so the
    // unchanged count shows that `setStyle` is silent and not merely skipped.
    EXPECT_EQ(spy->count(), 5);
    EXPECT_EQ(checkedStates(palette->hatButtons()), onlyAt(4, 0));
}

TEST_F(SnowmanStylePaletteTest, MiniatureDrawsInsideItsBoxCentredOnItsBaseAndIsHiddenFromAssistiveTools) {
    SnowmanMiniature miniature(dressed(Hat::topHat, Face::cheerful, Body::tall, Scarf::blue));
    // The drawn pixels' columns and rows, for a transparent rendering of the given size.
    struct Extent {
        // The limits start inverted so that the first drawn pixel replaces all four. An empty
        // image leaves `right` at -1, which the "nothing drawn" assertion catches.
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    };
    const auto drawn = [&](QSize size) {
        miniature.resize(size);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before alpha can tell drawn from
        // undrawn.
        image.fill(Qt::transparent);
        // Empty flags leave out the window background that `render` paints by default; it would
        // fill the box and make every extent equal to the full size.
        miniature.render(&image, {}, {}, QWidget::RenderFlags());
        Extent e;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Skips almost transparent pixels, so that faint antialiased edges don't widen the
                // extent.
                if (qAlpha(image.pixel(x, y)) < 16) continue;
                e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
            }
        }
        return e;
    };
    const Extent fit = drawn({47, 83});
    ASSERT_GE(fit.right, 0) << "nothing drawn";
    EXPECT_GE(fit.left, 0);
    EXPECT_LE(fit.right, 46);
    EXPECT_GE(fit.top, 0);
    EXPECT_LE(fit.bottom, 82);
    // The base is at row 80 of 83, and two more rows are allowed for edge pixels that fade out,
    // which gives 78.
    EXPECT_GE(fit.bottom, 83 - 3 - 2);  // stands on its base 3 pt above the bottom
    EXPECT_GT(fit.bottom - fit.top, 60);

    // Wider than tall: the height decides the scale, the snowman stays centred and keeps its size.
    const Extent wide = drawn({200, 83});
    EXPECT_NEAR(wide.right - wide.left, fit.right - fit.left, 1);
    EXPECT_NEAR(wide.bottom - wide.top, fit.bottom - fit.top, 1);
    // Compares the offsets from each box's own middle, 100 and 23.5, so a drawing that is itself a
    // little lopsided still passes as long as it doesn't shift.
    EXPECT_NEAR((wide.left + wide.right) / 2.0 - 100, (fit.left + fit.right) / 2.0 - 23.5, 1);

    // Half the height: about half the size (edge pixels fade below the threshold).
    const Extent half = drawn({47, 41});
    // A drawing 70 rows high, for instance, should come out near 70 * 41 / 83 = 34.6 rows.
    EXPECT_NEAR(half.bottom - half.top, (fit.bottom - fit.top) * 41 / 83.0, 3);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&miniature);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().invisible);
}

}  // namespace
}  // namespace quill
