/*
 * Connects the render recorder to the running Qt application and measures the surfaces it reports
 * on. The recorder's default constructor takes its callbacks from applicationEnvironment(), so the
 * one built by shared() works on live data: each callback looks up its answer when called, not
 * when the environment is made. Two separate probes turn a paint device and a window into bit
 * depths, and leave values unset or at their defaults when there is nothing to measure.
 */
#include "main/RenderDiagnosticsHooks.h"

#include <QColorSpace>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThreadPool>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "desktop/RenderDiagnosticsFolder.h"
#include "platform/core/MonotonicClock.h"

namespace quill {

RenderDiagnostics::RenderDiagnostics() : RenderDiagnostics(RenderDiagnosticsHooks::applicationEnvironment()) {}

// Returns null when the switch is off, so callers must check. The static keeps ownership; nobody
// may delete the result.
RenderDiagnostics* RenderDiagnostics::shared() {
    // Read once: a recorder lives for the whole run or never.
    static const std::unique_ptr<RenderDiagnostics> recorder =
        switchedOn(std::getenv(switchName)) ? std::make_unique<RenderDiagnostics>() : nullptr;
    return recorder.get();
}

namespace RenderDiagnosticsHooks {

RenderDiagnostics::Environment applicationEnvironment() {
    RenderDiagnostics::Environment environment;
    environment.uptime = [] { return MonotonicClock::now(); };
    // Walks Qt's live window list, so it has to be called on the GUI thread.
    environment.settingsWindowVisible = [] {
        for (const QWindow* window : QGuiApplication::topLevelWindows())
            if (window->title() == QLatin1StringView(RenderDiagnostics::settingsTitle) && window->isVisible())
                return true;
        return false;
    };
    environment.folder = [] { return RenderDiagnosticsFolder::location(); };
    environment.write = [](std::string folder, std::string bytes) {
        // The job owns its copies and touches nothing else; errors leave no file.
        QThreadPool::globalInstance()->start([folder = std::move(folder), bytes = std::move(bytes)] {
            RenderDiagnosticsFolder::write(folder, RenderDiagnostics::reportName, bytes);
        });
    };
    return environment;
}

RenderDiagnostics::Bitmap describeBitmap(const QPaintDevice* device) {
    RenderDiagnostics::Bitmap bitmap;
    if (!device) return bitmap;
    bitmap.bitsPerPixel = device->depth();
    // The cast below is valid only because devType() has confirmed a QImage.
    if (device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        const QPixelFormat format = image->pixelFormat();
        switch (format.colorModel()) {
            case QPixelFormat::Grayscale:
                bitmap.bitsPerComponent = format.brightnessSize();
                break;
            case QPixelFormat::Alpha:
                bitmap.bitsPerComponent = format.alphaSize();
                break;
            // Red stands for the other colour channels: a 32-bit image with 10-bit colour reports
            // 10 here and 32 bits per pixel.
            default:
                bitmap.bitsPerComponent = format.redSize();
                break;
        }
        const QColorSpace space = image->colorSpace();
        // An invalid or unnamed colour space leaves the field at its default.
        if (space.isValid() && !space.description().isEmpty()) bitmap.colorSpace = space.description().toStdString();
    } else {
        // Without a pixel format to ask, depth decides: 24 and 32 both give 8, while a depth of 1
        // stays 1.
        bitmap.bitsPerComponent = device->depth() >= 24 ? 8 : device->depth();
    }
    return bitmap;
}

std::optional<int> windowDepthBitsPerPixel(const QWindow* window) {
    if (!window) return std::nullopt;
    const QSurfaceFormat format = window->format();
    const int channels[] = {format.redBufferSize(), format.greenBufferSize(), format.blueBufferSize()};
    int bits = 0;
    for (int c : channels) {
        // Qt reports -1 for a channel size that was not set. One such channel discards the partial
        // sum and the screen's depth is used instead.
        if (c <= 0) return window->screen() ? std::optional<int>(window->screen()->depth()) : std::nullopt;
        bits += c;
    }
    // An unset alpha of -1 must not lower the sum: 8+8+8 gives 24 without alpha and 32 with 8 bits
    // of it.
    return bits + std::max(0, format.alphaBufferSize());
}

}  // namespace RenderDiagnosticsHooks

}  // namespace quill
