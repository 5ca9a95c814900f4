#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>

#include "main/TestApplication.h"
#include "platform/core/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/ui/PreviewSurface.h"
#include "settings/ui/SegmentedPicker.h"
#include "settings/ui/SnowSection.h"
#include "settings/ui/SnowSettings.h"
#include "snow/SnowScene.h"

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

// Every visible widget lies inside its parent and no two visible siblings overlap, with the
// stock desktop font at the sizes desktops default to.
TEST_F(SnowSettingsTest, ContentFitsTheFixedWindow) {
    ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans")) << "fonts-dejavu-core is needed";
    const QFont original = QApplication::font();
    for (double size : {9.0, 10.0, 11.0}) {
        SCOPED_TRACE(size);
        QApplication::setFont(QFont("DejaVu Sans", static_cast<int>(size)));
        preferences.setOptions(SnowOptions(0.55, 0.3, true, true));  // gust caption shown
        auto content = make();
        QApplication::processEvents();
        std::vector<QWidget*> all{content.get()};
        for (QWidget* w : content->findChildren<QWidget*>()) {
            if (w->isVisible()) all.push_back(w);
        }
        for (QWidget* w : all) {
            QWidget* parent = w->parentWidget();
            if (w != content.get()) {
                EXPECT_TRUE(parent->rect().contains(w->geometry()))
                    << w->metaObject()->className() << " " << w->objectName().toStdString() << " at "
                    << w->geometry().y() << "+" << w->geometry().height() << " in " << parent->height();
            }
            std::vector<QWidget*> siblings;
            for (QObject* o : w->children()) {
                auto* c = qobject_cast<QWidget*>(o);
                if (c && c->isVisible()) siblings.push_back(c);
            }
            for (std::size_t i = 0; i < siblings.size(); ++i) {
                for (std::size_t j = i + 1; j < siblings.size(); ++j) {
                    EXPECT_FALSE(siblings[i]->geometry().intersects(siblings[j]->geometry()))
                        << siblings[i]->metaObject()->className() << " overlaps "
                        << siblings[j]->metaObject()->className();
                }
            }
            // Wrapped text gets all the lines it needs.
            if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            }
        }
    }
    QApplication::setFont(original);
}

}  // namespace
}  // namespace quill
