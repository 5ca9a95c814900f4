// Renders a snow scene to a PNG: the demonstration desktop of the Settings previews, or a made-up
// desktop of screens and windows, stepped for some seconds of snow. With --snowman a snowman is
// first rolled and stacked on the first window, one pointer event per frame, as a user builds one.
//
//   quill-render [--seconds S] [--preset NAME] [--displays N --windows M] [--layer preview|full]
//                [--size WxH] [--no-accumulation] [--no-falling-snow] [--full-beds] [--seed N]
//                [--snowman] --out FILE.png
//   quill-render --decorations --out FILE.png      a contact sheet of the decoration artwork
//   quill-render --delivery AGE,AGE,... --out FILE.png   a Christmas delivery at those ages (s)
//   quill-render --vehicles AGE,AGE,... --out FILE.png   the snowplow and the excavator at work on
//                                                  the sample window, that long after they start (s)
//   quill-render --visitors P --out FILE.png        the yeti and the snowmen at progress P (0...1)
//                                                  of the yeti's walk, beside decorations

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DecorationContactSheet.h"
#include "DeliverySheet.h"
#include "SampleDesktop.h"
#include "VehicleSheet.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"
#include "snow/art/SnowCanvas.h"

namespace {

using namespace quill;

struct Arguments {
    double seconds = 0;
    std::string preset = "Snowfall";
    int displays = 0;  // 0: the demonstration desktop
    int windows = 0;
    std::optional<std::string> layer;
    int width = 0;
    int height = 0;
    bool accumulation = true;
    bool fallingSnow = true;
    bool fullBeds = false;
    bool snowman = false;
    bool decorations = false;
    std::vector<double> deliveryAges;
    std::vector<double> vehicleAges;
    // Christmas mode with the yeti and the three snowmen this far along their walk, beside a few
    // decorations.
    std::optional<double> visitors;
    std::uint64_t seed = DemoScene::seed;
    std::string out;
};

int usage(const char* problem) {
    std::fprintf(stderr, "quill-render: %s\n", problem);
    std::fprintf(stderr,
                 "usage: quill-render [--seconds S] [--preset NAME] [--displays N --windows M]\n"
                 "                    [--layer preview|full] [--size WxH] [--no-accumulation]\n"
                 "                    [--no-falling-snow] [--full-beds] [--seed N] [--snowman] --out FILE.png\n"
                 "       quill-render --decorations --out FILE.png\n"
                 "       quill-render --delivery AGE,AGE,... --out FILE.png\n"
                 "       quill-render --vehicles AGE,AGE,... --out FILE.png\n"
                 "       quill-render --visitors P [--seconds S] --out FILE.png\n");
    return 2;
}

bool parseNumber(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= low && v <= high)) return false;
    value = v;
    return true;
}

std::optional<Arguments> parse(int argc, char** argv, const char*& problem) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        double number = 0;
        if (flag == "--seconds") {
            const char* v = value();
            if (!v || !parseNumber(v, 0, 3600, number)) return problem = "--seconds takes 0...3600", std::nullopt;
            a.seconds = number;
        } else if (flag == "--preset") {
            const char* v = value();
            if (!v) return problem = "--preset takes a name", std::nullopt;
            a.preset = v;
        } else if (flag == "--displays" || flag == "--windows") {
            const char* v = value();
            if (!v || !parseNumber(v, 0, flag == "--displays" ? 8 : 96, number) || number != std::floor(number))
                return problem = "--displays takes 0...8 and --windows 0...96", std::nullopt;
            (flag == "--displays" ? a.displays : a.windows) = static_cast<int>(number);
        } else if (flag == "--layer") {
            const char* v = value();
            if (!v || (std::strcmp(v, "preview") != 0 && std::strcmp(v, "full") != 0))
                return problem = "--layer takes preview or full", std::nullopt;
            a.layer = v;
        } else if (flag == "--size") {
            const char* v = value();
            int w = 0, h = 0;
            char rest = 0;
            if (!v || std::sscanf(v, "%dx%d%c", &w, &h, &rest) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
                return problem = "--size takes WxH, each 1...16384", std::nullopt;
            a.width = w;
            a.height = h;
        } else if (flag == "--seed") {
            const char* v = value();
            char* end = nullptr;
            if (!v || (a.seed = std::strtoull(v, &end, 10), *end != '\0'))
                return problem = "--seed takes an integer", std::nullopt;
        } else if (flag == "--no-accumulation") {
            a.accumulation = false;
        } else if (flag == "--no-falling-snow") {
            a.fallingSnow = false;
        } else if (flag == "--full-beds") {
            a.fullBeds = true;
        } else if (flag == "--snowman") {
            a.snowman = true;
        } else if (flag == "--visitors") {
            const char* v = value();
            double number = 0;
            if (!v || !parseNumber(v, 0, 1, number)) return problem = "--visitors takes a progress 0...1", std::nullopt;
            a.visitors = number;
        } else if (flag == "--decorations") {
            a.decorations = true;
        } else if (flag == "--delivery" || flag == "--vehicles") {
            const bool delivery = flag == "--delivery";
            const char* message = delivery ? "--delivery takes up to 12 ages in seconds, 0...8, separated by commas"
                                           : "--vehicles takes up to 6 ages in seconds, 0...60, separated by commas";
            const char* v = value();
            if (!v) return problem = message, std::nullopt;
            std::vector<double>& ages = delivery ? a.deliveryAges : a.vehicleAges;
            std::string list = v;
            for (std::size_t start = 0; start <= list.size();) {
                const std::size_t end = std::min(list.find(',', start), list.size());
                const std::string item = list.substr(start, end - start);
                double age = 0;
                if (!parseNumber(item.c_str(), 0, delivery ? 8 : 60, age) || ages.size() >= (delivery ? 12u : 6u))
                    return problem = message, std::nullopt;
                ages.push_back(age);
                start = end + 1;
            }
        } else if (flag == "--out") {
            const char* v = value();
            if (!v) return problem = "--out takes a file name", std::nullopt;
            a.out = v;
        } else {
            return problem = "unknown option", std::nullopt;
        }
    }
    if (a.out.empty()) return problem = "--out is required", std::nullopt;
    if (a.displays == 0 && a.windows > 0) return problem = "--windows needs --displays", std::nullopt;
    return a;
}

std::optional<int> presetIndex(const std::string& name) {
    for (std::size_t i = 0; i < SnowOptions::names.size(); ++i) {
        if (name == SnowOptions::names[i]) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    const char* problem = "";
    const auto arguments = parse(argc, argv, problem);
    if (!arguments) return usage(problem);
    const Arguments& a = *arguments;
    if (a.decorations) {
        if (!sample::decorationContactSheet().save(QString::fromStdString(a.out), "PNG")) {
            std::fprintf(stderr, "quill-render: cannot write %s\n", a.out.c_str());
            return 1;
        }
        return 0;
    }
    if (!a.deliveryAges.empty()) {
        if (!sample::deliverySheet(a.deliveryAges).save(QString::fromStdString(a.out), "PNG")) {
            std::fprintf(stderr, "quill-render: cannot write %s\n", a.out.c_str());
            return 1;
        }
        return 0;
    }
    if (!a.vehicleAges.empty()) {
        if (!sample::vehicleSheet(a.vehicleAges).save(QString::fromStdString(a.out), "PNG")) {
            std::fprintf(stderr, "quill-render: cannot write %s\n", a.out.c_str());
            return 1;
        }
        return 0;
    }
    const auto preset = presetIndex(a.preset);
    if (!preset) return usage("--preset takes \"Flurries\", \"Snowfall\" or \"Heavy Snow\"");

    const bool demo = a.displays == 0;
    std::unique_ptr<SnowScene> scene = demo ? DemoScene::scene(9.5) : sample::desktop(a.displays, a.windows, a.seed);
    SnowOptions options = SnowOptions::presets[static_cast<std::size_t>(*preset)];
    options.accumulation = a.accumulation;
    options.fallingSnow = a.fallingSnow;
    scene->setOptions(options);
    if (a.fullBeds) sample::fillBeds(*scene, 1);
    if (a.snowman) {
        // Rolled and stacked by a pointer before the snow falls, on the first window at 0.7 of its width.
        const Ledge* first = scene->ledges().empty() ? nullptr : &scene->ledges().front();
        if (!first || !sample::buildSnowman(*scene, first->id, 0.7 * first->frame.width())) {
            std::fprintf(stderr, "quill-render: no snowman could be built on the first window (no snow there)\n");
            return 3;
        }
    }

    const int frames = static_cast<int>(std::lround(a.seconds * 60));
    for (int i = 0; i < frames; ++i) scene->advance(1.0 / 60);
    if (a.visitors) {
        options.christmas = true;
        scene->setOptions(options);
        const Rect display = scene->displays().front();
        const double floor = display.maxY() - 12;
        // Lights and a gift around the middle, where the yeti stops to wave, and a tree at the side.
        scene->decorations().place(DecorationKind::tree, 0, Point{display.minX() + 60, floor}, scene->displays());
        scene->decorations().place(DecorationKind::gift, 0, Point{display.midX() + 62, floor}, scene->displays());
        scene->decorations().place(DecorationKind::lights, 0, Point{display.midX(), display.minY() + 60},
                                   scene->displays());
        HolidayCompanions& companions = scene->companions();
        companions.startYeti(display);
        companions.startVisitors(display);
        // The snowmen set off with the yeti and walk as long; the yeti is at the given progress.
        companions.advance(*a.visitors * companions.yeti()->duration, true);
    }

    Rect world = demo ? DemoScene::frame : scene->displays().front();
    for (const Rect& display : scene->displays()) world = world.united(display);
    const bool preview = a.layer ? *a.layer == "preview" : demo;
    const int width = a.width > 0 ? a.width : static_cast<int>(world.width());
    const int height = a.height > 0 ? a.height : static_cast<int>(world.height());

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return usage("the image is too large");
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        SnowCanvas canvas(*scene, preview ? DemoScene::frame : world);
        canvas.preview = preview;
        if (preview) {
            canvas.draw(&painter, {static_cast<double>(width), static_cast<double>(height)});
        } else {
            // The full layer is drawn at world size and scaled to the picture.
            painter.scale(width / world.width(), height / world.height());
            canvas.draw(&painter, world.size);
        }
    }
    if (!image.save(QString::fromStdString(a.out), "PNG")) {
        std::fprintf(stderr, "quill-render: cannot write %s\n", a.out.c_str());
        return 1;
    }
    return 0;
}
