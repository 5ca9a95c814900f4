#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "decorations/DecorationScene.h"
#include "main/TestApplication.h"
#include "platform/core/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/StudioSession.h"
#include "settings/ui/PreviewSurface.h"
#include "settings/ui/SegmentedPicker.h"
#include "settings/ui/SnowSection.h"
#include "settings/ui/SnowSettings.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {
namespace {

class SnowSettingsTest : public ::testing::Test {
protected:
    SnowSettingsTest() : preferences(defaults) { testing::testApplication(); }

    std::unique_ptr<SnowSettings> make() {
        auto content =
            std::make_unique<SnowSettings>(preferences, state, SnowSettings::Callbacks{}, [] { return false; });
        content->setFixedSize(490, 626);
        content->show();
        return content;
    }

    MemoryDefaults defaults;
    Preferences preferences;
    SettingsState state;
};

TEST_F(SnowSettingsTest, PickerSwitchesSectionsAndASnowVisitBuildsANewPreview) {
    auto content = make();
    SegmentedPicker* picker = content->picker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->segment(0)->text(), "Snow");
    EXPECT_EQ(picker->segment(1)->text(), "Christmas");
    EXPECT_EQ(picker->segment(2)->text(), "Decorate");
    auto* snow = qobject_cast<SnowSection*>(content->section());
    ASSERT_NE(snow, nullptr);
    state.replay = PreviewReplay(PreviewEffect::windowMove);
    ASSERT_TRUE(snow->preview()->moveAge());

    QTest::mouseClick(picker->segment(1), Qt::LeftButton);
    EXPECT_EQ(state.tab.get(), SettingsTab::christmas);
    EXPECT_EQ(content->section()->findChildren<QWidget*>().size(), 0);  // an empty page
    EXPECT_TRUE(content->findChildren<PreviewSurface*>().empty());

    // Back on Snow: a fresh demonstration scene that replays the last token once.
    state.tab = SettingsTab::snow;
    EXPECT_EQ(picker->currentIndex(), 0);
    snow = qobject_cast<SnowSection*>(content->section());
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->preview()->scene().time(), 0);
    EXPECT_EQ(snow->preview()->moveAge(), 0.0);

    // Opening on the section already shown keeps its page.
    state.tab = SettingsTab::snow;
    EXPECT_EQ(content->section(), snow);
}

// The bounds of the pixels in which two renderings of one widget differ.
QRect changedPixels(const QImage& a, const QImage& b) {
    QRect bounds;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A drop-down button's arrow keeps clear of its title: each is found as the pixels that change when
// it is taken away.
void expectArrowClearOfTitle(QAbstractButton* button, QMenu* menu, const std::function<void(QMenu*)>& setMenu) {
    const QString title = button->text();
    const QImage shown = button->grab().toImage();
    button->setText(QString());
    const QImage untitled = button->grab().toImage();
    button->setText(title);
    setMenu(nullptr);
    const QImage plain = button->grab().toImage();
    setMenu(menu);
    const QRect text = changedPixels(shown, untitled);
    const QRect arrow = changedPixels(shown, plain);
    ASSERT_FALSE(text.isEmpty()) << title.toStdString();
    ASSERT_FALSE(arrow.isEmpty()) << title.toStdString() << ": no drop-down arrow";
    // Font back ends round glyph edges differently: a pixel apart on one is touching on another.
    constexpr int clearance = 3;
    EXPECT_FALSE(text.adjusted(-clearance, -clearance, clearance, clearance).intersects(arrow))
        << title.toStdString() << ": title " << text.x() << "+" << text.width() << ", arrow " << arrow.x() << "+"
        << arrow.width() << " in " << button->width();
}

// Nothing is clipped or overlaps: every visible widget lies inside its parent (a scrolled page
// only across), no two visible siblings overlap, buttons get the room their titles ask for,
// wrapped text gets all its lines, and drop-down arrows keep off their titles.
void expectFits(QWidget* content) {
    std::vector<QWidget*> all{content};
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (w->isVisible() && !w->isWindow()) all.push_back(w);
    }
    for (QWidget* w : all) {
        const std::string name = std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
        QWidget* parent = w->parentWidget();
        auto* scroll = parent ? qobject_cast<QScrollArea*>(parent->parentWidget()) : nullptr;
        if (scroll && scroll->widget() == w) {
            // A taller page scrolls; a wider one would be cut off.
            EXPECT_LE(w->width(), parent->width()) << name;
            if (w->height() > parent->height()) {
                EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << name;
            }
        } else if (w != content) {
            EXPECT_TRUE(parent->rect().contains(w->geometry()))
                << name << " at " << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x"
                << w->height() << " in " << parent->width() << "x" << parent->height();
        }
        std::vector<QWidget*> siblings;
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (c && c->isVisible() && !c->isWindow()) siblings.push_back(c);
        }
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            for (std::size_t j = i + 1; j < siblings.size(); ++j) {
                EXPECT_FALSE(siblings[i]->geometry().intersects(siblings[j]->geometry()))
                    << siblings[i]->metaObject()->className() << " overlaps " << siblings[j]->metaObject()->className();
            }
        }
        if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            EXPECT_GE(button->height(), button->minimumSizeHint().height()) << button->text().toStdString();
        }
        if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->menu()) {
            expectArrowClearOfTitle(tool, tool->menu(), [tool](QMenu* m) { tool->setMenu(m); });
        }
        if (auto* push = qobject_cast<QPushButton*>(w); push && push->menu()) {
            expectArrowClearOfTitle(push, push->menu(), [push](QMenu* m) { push->setMenu(m); });
        }
    }
}

// Every section, in its fullest state, fits the fixed window with the stock desktop font, also
// with the font 1.25 times larger as at 120 dpi.
TEST_F(SnowSettingsTest, ContentFitsTheFixedWindow) {
    ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans")) << "fonts-dejavu-core is needed";
    const QFont original = QApplication::font();
    SnowScene desktop(3);
    desktop.setDisplays({Rect(0, 0, 1440, 900)});
    StudioSession studio(desktop, DemoScene::scene(9));
    const std::optional<Uuid> item =
        desktop.decorations().place(DecorationKind::lights, 0, std::nullopt, desktop.displays());
    ASSERT_TRUE(item);
    desktop.decorations().setSelectedID(item);  // the inspector shows
    studio.message = "Remove an item to make room.";
    SnowSettings::Callbacks callbacks;
    callbacks.christmas.desktopDeliveryStatus = [] {
        return DeliveryStatus{
            false, ChristmasReward::goldenStar, {ChristmasReward::snowmanKit, ChristmasReward::goldenStar}};
    };
    callbacks.christmas.desktopVehicleStatus = [] { return VehicleStatus{"Plowing", true, true}; };
    callbacks.christmas.selectedVehicleWindow = [] { return VehicleWindow{4, "Editor · notes.txt"}; };
    preferences.setOptions(SnowOptions(0.55, 0.3, true, true));  // gust caption shown
    preferences.update([](SnowOptions& o) {
        o.christmas = true;
        o.dockSnow = true;  // with the Dock hint
    });
    state.christmasMessage = "Open Christmas Settings from the tray menu with a snowy window in front.";
    // The sizes desktops default to, and the stock size at 120 dpi in place of 96.
    const std::pair<int, double> fonts[] = {{9, 96.0}, {10, 96.0}, {11, 96.0}, {9, 120.0}};
    for (const auto& [size, dpi] : fonts) {
        QFont font("DejaVu Sans");
        font.setPointSizeF(size * dpi / 96);
        QApplication::setFont(font);
        for (SettingsTab tab : {SettingsTab::snow, SettingsTab::christmas, SettingsTab::decorations}) {
            SCOPED_TRACE(::testing::Message() << size << " pt at " << dpi << " dpi, tab " << static_cast<int>(tab));
            state.tab = tab;
            SnowSettings content(
                preferences, state, callbacks, [] { return true; }, nullptr, &studio);
            content.setFixedSize(490, 626);
            content.show();
            QApplication::processEvents();
            expectFits(&content);
        }
    }
    QApplication::setFont(original);
}

}  // namespace
}  // namespace quill
