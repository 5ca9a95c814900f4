/*
 * Exercises the hooks that feed render diagnostics with real Qt objects: an image to describe, and
 * windows whose titles and visibility decide what the environment reports. Without the switch in
 * the process environment, no shared recorder may exist.
 */
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>
#include <QWindow>
#include <cstdlib>

#include "main/RenderDiagnosticsHooks.h"
#include "main/update/UpdateTestSupport.h"

namespace quill {
namespace {

// This test process is started without the switch: the application makes no recorder.
TEST(RenderDiagnosticsHooks, NoRecorderWithoutTheSwitch) {
    if (!RenderDiagnostics::switchedOn(std::getenv(RenderDiagnostics::switchName))) {
        EXPECT_EQ(RenderDiagnostics::shared(), nullptr);
    }
}

TEST(RenderDiagnosticsHooks, DescribesAnImageBitmap) {
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.setColorSpace(QColorSpace::SRgb);
    const auto bitmap = RenderDiagnosticsHooks::describeBitmap(&image);
    EXPECT_EQ(bitmap.bitsPerPixel, 32);
    EXPECT_EQ(bitmap.bitsPerComponent, 8);
    EXPECT_TRUE(bitmap.colorSpace && !bitmap.colorSpace->empty());
    // No window gives no depth at all, while no image gives a description with zero bits.
    EXPECT_EQ(RenderDiagnosticsHooks::windowDepthBitsPerPixel(nullptr), std::nullopt);
    EXPECT_EQ(RenderDiagnosticsHooks::describeBitmap(nullptr).bitsPerPixel, 0);
}

TEST(RenderDiagnosticsHooks, FindsTheVisibleSettingsWindowByTitle) {
    test::ensureApplication();
    const auto environment = RenderDiagnosticsHooks::applicationEnvironment();
    QWindow other;
    // Stays visible throughout, and its title begins the settings title, so matching on a prefix
    // or on any visible window would fail the first check.
    other.setTitle("Quillmere");
    other.show();
    QWindow settings;
    settings.setTitle("Quillmere Settings");
    EXPECT_FALSE(environment.settingsWindowVisible());
    settings.show();
    EXPECT_TRUE(environment.settingsWindowVisible());
    settings.hide();
    EXPECT_FALSE(environment.settingsWindowVisible());

    const double a = environment.uptime();
    EXPECT_GT(a, 0);
    // Two readings may fall on the same clock value, so equal is allowed.
    EXPECT_GE(environment.uptime(), a);
}

}  // namespace
}  // namespace quill
