/*
 * Mouse input and direct option changes drive a real settings section, and the tests compare what
 * its controls show with what Preferences holds and what reaches the in-memory defaults. Each test
 * starts with build, which wires the section to one Preferences and one SettingsState. Values flow
 * both ways: a control writes to Preferences, and a change made straight on Preferences or on the
 * state has to show in the controls and the preview. Snow Play takes a detour: the switch only
 * calls back, and the fixture decides whether the state changes.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "main/TestApplication.h"
#include "platform/core/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/ui/PreviewSurface.h"
#include "settings/ui/ProminentButton.h"
#include "settings/ui/SnowSection.h"
#include "settings/ui/SwitchToggle.h"
#include "snow/SnowScene.h"

namespace quill {
namespace {

class SnowSectionTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the section is held by pointer and made
    // later in build, since a widget needs the application first.
    SnowSectionTest() { testing::testApplication(); }

    // The section of a window as the user sees it; `setSnowPlay` stands for the application.
    void build(SnowOptions options) {
        // Meant to run once per test: a second call would replace the Preferences while the
        // earlier section, built on the old one, still exists.
        preferences = std::make_unique<Preferences>(defaults);
        preferences->setOptions(options);
        section = std::make_unique<SnowSection>(
            *preferences, state,
            [this](bool on) {
                // Counted before the decision, so a refused request is counted too.
                ++snowPlayCalls;
                if (acceptSnowPlay) state.snowPlay = on;
            },
            [this] { return reduceMotion; });
        section->resize(444, 560);
        // The preview steps its scene only while shown, which the replay test relies on.
        section->show();
    }

    // Finds the first control of type T with exactly this text, hidden ones included. A miss
    // records a failure naming the text and returns null, so the message comes before any use of
    // the pointer.
    template <class T>
    T* child(const QString& text) const {
        for (T* w : section->findChildren<T*>()) {
            if (w->text() == text) return w;
        }
        ADD_FAILURE() << "no control " << text.toStdString();
        return nullptr;
    }
    // Sliders carry no text, so they are told apart by their accessible name.
    QSlider* slider(const QString& name) const {
        for (QSlider* s : section->findChildren<QSlider*>()) {
            if (s->accessibleName() == name) return s;
        }
        ADD_FAILURE() << "no slider " << name.toStdString();
        return nullptr;
    }
    // The value shown to the right of a slider.
    QString valueText(const QString& name) const {
        // Takes the last label found under the slider's parent, so the value label has to stay the
        // last one there.
        const auto labels = slider(name)->parentWidget()->findChildren<QLabel*>();
        return labels.back()->text();
    }
    // Decodes the saved bytes again instead of asking Preferences, so a change that was held in
    // memory but not saved shows up as a difference. Empty when nothing is saved under the key.
    std::optional<SnowOptions> stored() const {
        const auto data = defaults.data(Preferences::kOptionsKey);
        return data ? SnowOptions::decoded(*data) : std::nullopt;
    }

    // Destroyed in reverse order: the section goes first, while the preferences and state it was
    // given still exist, and the defaults go last.
    MemoryDefaults defaults;
    SettingsState state;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<SnowSection> section;
    bool acceptSnowPlay = true;
    int snowPlayCalls = 0;
    // Read through a callback, so changing it notifies nobody; a test calls refreshReduceMotion
    // afterwards.
    bool reduceMotion = false;
};

// Some switches are on and some off, so a preset that overwrote more than intensity and wind would
// be noticed.
SnowOptions mixedSwitches() {
    SnowOptions o(0.4, 0.7, true, false);
    o.christmas = true;
    o.bottomSnow = true;
    return o;
}

// After each click all three buttons are checked, not just the pressed one: with i = 1 only
// "Snowfall" may be tinted, so the tint must also have left "Flurries".
TEST_F(SnowSectionTest, PresetsStoreTheirValuesAndOnlyTheExactMatchIsTinted) {
    build(mixedSwitches());
    const char* names[] = {"Flurries", "Snowfall", "Heavy Snow"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        QTest::mouseClick(child<ProminentButton>(names[i]), Qt::LeftButton);
        SnowOptions expected = mixedSwitches();
        expected.intensity = SnowOptions::presets[i].intensity;
        expected.wind = SnowOptions::presets[i].wind;
        EXPECT_EQ(preferences->options(), expected);
        EXPECT_EQ(stored(), expected);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(child<ProminentButton>(names[j])->isAccent(), i == j) << names[j];
    }
    // The loop ends on the third preset; these literals pin its numbers, which the loop only
    // compares with the preset table itself.
    EXPECT_EQ(preferences->options().intensity, 0.92);
    EXPECT_EQ(preferences->options().wind, 0.62);

    // A value a hair away from the preset is no longer that preset.
    preferences->update([](SnowOptions& o) { o.intensity = std::nextafter(0.92, 1.0); });
    // The intensity is now the next double above 0.92, so a comparison with even a tiny tolerance
    // would still tint the button.
    EXPECT_FALSE(child<ProminentButton>("Heavy Snow")->isAccent());
}

TEST_F(SnowSectionTest, SliderDragWritesEveryStepAndShowsWholePercentages) {
    build(SnowOptions(0.55, 0.3, true, true));
    QSlider* intensity = slider("Intensity");
    std::vector<double> written;
    Connection watch = preferences->onOptionsChange([&](const SnowOptions& o) { written.push_back(o.intensity); });

    // The handle's position depends on the style, so the slider's state is copied into an option
    // and the style is asked for the rectangle. A press beside the handle would not start a drag.
    QStyleOptionSlider opt;
    opt.initFrom(intensity);
    opt.orientation = Qt::Horizontal;
    opt.minimum = intensity->minimum();
    opt.maximum = intensity->maximum();
    opt.sliderPosition = opt.sliderValue = intensity->value();
    const QPoint handle =
        intensity->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, intensity).center();
    QTest::mousePress(intensity, Qt::LeftButton, {}, handle);
    for (int dx : {-20, -40, -60}) QTest::mouseMove(intensity, handle + QPoint(dx, 0));
    // Checked before the button is released, so a slider that writes only on release fails here.
    // Three moves must give at least three writes.
    ASSERT_GE(written.size(), 3u) << "the drag wrote only at the end";
    // The drag goes left, so the values must fall; read backwards they are ascending, and equal
    // neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(written.rbegin(), written.rend()));
    // The slider counts in thousandths: position 550 means 0.55.
    EXPECT_EQ(preferences->options().intensity, intensity->value() / 1000.0);
    EXPECT_EQ(stored()->intensity, preferences->options().intensity);
    EXPECT_EQ(valueText("Intensity"), SnowSection::percentText(preferences->options().intensity));
    QTest::mouseRelease(intensity, Qt::LeftButton, {}, handle + QPoint(-60, 0));

    // Halves round up: 0.125 is exactly 12.5%, and 13% rules out rounding to the even 12%. 0.004
    // is 0.4% and drops to 0%, while 0.995 already reads 100%.
    const struct {
        double value;
        const char* shown;
    } cases[] = {{0.125, "13%"}, {0.0, "0%"}, {1.0, "100%"}, {0.555, "56%"}, {0.004, "0%"}, {0.995, "100%"}};
    for (const auto& c : cases) {
        preferences->update([&](SnowOptions& o) { o.wind = c.value; });
        EXPECT_EQ(valueText("Wind"), QString::fromUtf8(c.shown)) << c.value;
    }

    // A value between slider steps is shown, never rounded and written back.
    written.clear();
    preferences->update([](SnowOptions& o) { o.intensity = 0.12345; });
    // 0.12345 is 123.45 steps, so the handle rests on 123. If that move were taken for user input,
    // 0.123 would be written as a second entry and replace the exact value.
    EXPECT_EQ(intensity->value(), 123);
    EXPECT_EQ(written, std::vector<double>{0.12345});
    EXPECT_EQ(preferences->options().intensity, 0.12345);
}

// The limit itself belongs to the hidden side: 0.35 hides the caption and 0.349 shows it.
// isVisibleTo asks whether the label is hidden within the section, whatever the state of the
// window around it.
TEST_F(SnowSectionTest, GustCaptionShowsOnlyBelow35PercentWind) {
    build(SnowOptions(0.55, 0.35, true, true));
    QLabel* gust = child<QLabel>("Automatic gusts start at 35% wind.");
    EXPECT_FALSE(gust->isVisibleTo(section.get()));
    preferences->update([](SnowOptions& o) { o.wind = 0.349; });
    EXPECT_TRUE(gust->isVisibleTo(section.get()));
    preferences->update([](SnowOptions& o) { o.wind = 0.35; });
    EXPECT_FALSE(gust->isVisibleTo(section.get()));
}

TEST_F(SnowSectionTest, SwitchesWriteTheirOptionAndFollowIt) {
    build(SnowOptions(0.55, 0.3, true, true));
    SwitchToggle* falling = child<SwitchToggle>("Show falling snow");
    SwitchToggle* collect = child<SwitchToggle>("Let snow collect on windows");
    QTest::mouseClick(falling, Qt::LeftButton, {}, QPoint(10, falling->height() / 2));
    EXPECT_FALSE(preferences->options().fallingSnow);
    // The saved copy is checked as well as the live one, since a switch has to do both.
    EXPECT_FALSE(stored()->fallingSnow);
    QTest::mouseClick(collect, Qt::LeftButton, {}, QPoint(10, collect->height() / 2));
    EXPECT_FALSE(preferences->options().accumulation);
    // Changed elsewhere: the switch follows.
    preferences->update([](SnowOptions& o) { o.fallingSnow = true; });
    EXPECT_TRUE(falling->isChecked());
}

TEST_F(SnowSectionTest, SnowPlaySwitchAsksTheApplicationAndShowsWhatHolds) {
    build(SnowOptions(0.55, 0.3, true, true));
    SwitchToggle* play = child<SwitchToggle>("Snow Play");
    EXPECT_FALSE(play->isEnabled());  // canPlay starts false

    state.canPlay = true;
    // Fatal, because a disabled switch ignores the click and the checks below would then mislead.
    ASSERT_TRUE(play->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(10, play->height() / 2));
    EXPECT_EQ(snowPlayCalls, 1);
    EXPECT_TRUE(play->isChecked());
    // The accepted value also reaches the preview, by way of the state.
    EXPECT_TRUE(section->preview()->playing());

    // The application refuses: the switch shows the old value again.
    acceptSnowPlay = false;
    QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(10, play->height() / 2));
    // The callback ran but left the state at true, so no state change brings the switch back; it
    // has to be set again after the refused click.
    EXPECT_EQ(snowPlayCalls, 2);
    EXPECT_TRUE(play->isChecked());

    state.snowPlay = false;
    state.canPlay = false;
    EXPECT_FALSE(play->isChecked());
    EXPECT_FALSE(play->isEnabled());
}

TEST_F(SnowSectionTest, ReplayRowNeedsAccumulationAndMotion) {
    build(SnowOptions(0.55, 0.3, true, true));
    QPushButton* gust = child<QPushButton>("Replay gust");
    EXPECT_TRUE(gust->isEnabled());
    preferences->update([](SnowOptions& o) { o.accumulation = false; });
    EXPECT_FALSE(gust->isEnabled());
    EXPECT_FALSE(child<QPushButton>("Replay powder slide")->isEnabled());
    preferences->update([](SnowOptions& o) { o.accumulation = true; });
    EXPECT_TRUE(gust->isEnabled());

    // The flag alone changes nothing on screen; the refresh makes the section read it again.
    reduceMotion = true;
    section->refreshReduceMotion();
    EXPECT_FALSE(gust->isEnabled());
    EXPECT_FALSE(child<QPushButton>("Replay window move")->isEnabled());
    reduceMotion = false;
    section->refreshReduceMotion();
    EXPECT_TRUE(gust->isEnabled());
}

TEST_F(SnowSectionTest, EveryReplayPressPlaysOnceInThePreview) {
    build(SnowOptions(0.55, 0.3, true, true));
    PreviewSurface* preview = section->preview();
    SnowScene& scene = preview->scene();
    double t = 100;
    // Steps of 0.05 s stay below the preview's limit of 0.125 s per frame, so scene time keeps up
    // with t. A single large jump would be cut short.
    auto run = [&](double seconds) {
        for (double s = 0; s < seconds; s += 0.05) preview->frame(t += 0.05);
    };
    // The first frame steps by 0 and only sets the starting time for the later ones.
    preview->frame(t);

    QPushButton* move = child<QPushButton>("Replay window move");
    QTest::mouseClick(move, Qt::LeftButton);
    // An empty age does not equal 0.0, so this holds only for a move that is running and has just
    // begun.
    ASSERT_EQ(preview->moveAge(), 0.0);
    run(1.0);
    ASSERT_TRUE(preview->moveAge());
    EXPECT_GT(scene.ledges().front().frame.minX(), 115);
    // The same button again starts over from home.
    QTest::mouseClick(move, Qt::LeftButton);
    EXPECT_EQ(preview->moveAge(), 0.0);
    // 115 is the window's home; the restart puts it back at once, before another frame runs.
    EXPECT_EQ(scene.ledges().front().frame.minX(), 115);
    run(3.0);
    EXPECT_FALSE(preview->moveAge());

    QPushButton* gust = child<QPushButton>("Replay gust");
    // The second press asks for the same effect again, so it must count as a new request even
    // though nothing else differs.
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(gust, Qt::LeftButton);
        EXPECT_TRUE(scene.powderGust()) << "press " << press;
        run(1.0);
        EXPECT_FALSE(scene.powderGust());
    }

    // Unrelated changes do not play the last token again.
    preferences->update([](SnowOptions& o) { o.intensity = 0.6; });
    state.canPlay = true;
    // The gust was the last replay and has ended, so a gust here would mean that an unrelated
    // change had played it again.
    EXPECT_FALSE(scene.powderGust());

    QTest::mouseClick(child<QPushButton>("Replay powder slide"), Qt::LeftButton);
    // A slide does not start at once: it is scheduled 0.6 s ahead in scene time.
    EXPECT_NEAR(scene.powder().at(1).nextSlideAt, scene.time() + 0.6, 1e-9);
}

}  // namespace
}  // namespace quill
