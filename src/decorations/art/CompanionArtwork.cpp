/*
 * Draws the yeti, the three small visitors and the greeting train into a graphics context.
 * render() clips to the frame, selects the runs whose display meets it and passes each to its
 * drawing function, which moves the origin to the run's anchor and draws in local coordinates,
 * with negative y above the ground. Nothing is kept between calls: movement follows from the run's
 * age. The card is measured by the same layout code for drawing and for cardHeight(), so both
 * agree on its size.
 */
#include "decorations/art/CompanionArtwork.h"

#include <QGuiApplication>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "decorations/HolidayCompanions.h"
#include "platform/gfx/GraphicsContext.h"

namespace quill::CompanionArtwork {

namespace {

// The box the message is measured in; taller text is cut off by the card's limit anyway.
constexpr double measureHeight = 1000;

QString plainMessage(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A layout breaks lines only at the line separator; every other character is shown as text.
    s.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    // Must follow the replacement of "\r\n", or such a pair would become two line breaks.
    s.replace(QChar('\n'), QChar::LineSeparator);
    s.replace(QChar('\r'), QChar::LineSeparator);
    return s;
}

// Lays the message out in the card's text box; returns the height of its lines.
double layOut(QTextLayout& layout, std::string_view text) {
    const MessageAttributes attributes = messageAttributes();
    layout.setText(plainMessage(text));
    layout.setFont(attributes.font);
    layout.setTextOption(attributes.option);
    // Keeps the layout data after endLayout(), since drawTrain() draws the same layout right
    // afterwards.
    layout.setCacheEnabled(true);
    double y = 0;
    layout.beginLayout();
    // Ends when the text is used up, which createLine() reports with an invalid line, or when the
    // lines reach measureHeight.
    while (y < measureHeight) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        // The width decides how much text the line takes, so it must be set before the height is
        // read.
        line.setLineWidth(cardTextWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Rounds up so that a fraction of a point does not cut the last line, then adds the inset above
// and below.
double clampedCardHeight(double textHeight) {
    return std::min(std::max(std::ceil(textHeight) + 2 * cardInset, cardMinimumHeight), cardMaximumHeight);
}

void fillEllipse(GraphicsContext& context, const Rgba& color, const Rect& rect) {
    context.setFillColor(color);
    context.fillEllipse(rect);
}

void fillRect(GraphicsContext& context, const Rgba& color, const Rect& rect) {
    context.setFillColor(color);
    context.fillRect(rect);
}

void drawYeti(const HolidayRun& run, bool animated, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    // The strip is in world coordinates, so the clip must be set before the origin moves.
    if (run.travelFrame) context.clipToRect(*run.travelFrame);
    const Point at = run.position();
    // Without motion the yeti stands in the middle of its display.
    context.translate(animated ? at.x : run.display.midX(), at.y);
    const bool waving = run.isWaving();
    // The step: 3 pt up and down, one cycle in about 0.9 s. The feet use it with opposite signs,
    // so one rises as the other sinks; it is 0 while the yeti waves.
    const double g = animated && !waving ? 3 * std::sin(7 * run.age) : 0;

    // Later shapes cover earlier ones: the body hides the tops of the feet, and the eyes must
    // follow the blue face.
    fillEllipse(context, snow, {-19, -8 + g, 17, 9});
    fillEllipse(context, snow, {2, -8 - g, 17, 9});
    fillEllipse(context, snow, {-23, -48, 46, 44});
    fillEllipse(context, snow, {-20, -65, 40, 39});
    fillEllipse(context, blue, {-16, -57, 32, 24});
    fillEllipse(context, dark, {-9, -50, 4, 5});
    fillEllipse(context, dark, {5, -50, 4, 5});
    fillEllipse(context, dark, {-5, -41, 10, 5});

    context.setStrokeColor(snow);
    context.setLineWidth(10);
    context.setLineCap(LineCap::round);
    context.strokeLine({-18, -36}, {-30, -18 + g});
    const double p = run.progress();
    // Lets a still picture show the arm up without swinging. In a 12 s run the wave lasts from 4.2
    // s to 7.2 s.
    const bool raised = HolidayRun::waveStart <= p && p <= HolidayRun::waveEnd;
    Point hand{29, -20 - g};
    if (waving && animated) {
        hand = {31 + 3 * std::sin(7 * run.age), -57};
    } else if (raised) {
        hand = {31, -57};
    }
    context.strokeLine({18, -36}, hand);

    context.setFillColor(snow);
    context.beginPath();
    const std::array<Point, 3> left{Point{-18, -58}, Point{-13, -72}, Point{-8, -58}};
    const std::array<Point, 3> right{Point{8, -58}, Point{13, -72}, Point{18, -58}};
    context.addPolygon(left);
    context.addPolygon(right);
    context.fillPath(FillRule::winding);
}

void drawVisitors(const HolidayRun& run, bool animated, GraphicsContext& context) {
    const Point at = run.position();
    for (int i = 0; i < 3; ++i) {
        // Restored on each pass, or the shifts and scales of the three figures would add up.
        GraphicsContext::StateGuard guard(context);
        if (run.travelFrame) context.clipToRect(*run.travelFrame);
        // Adding i shifts the phase by one radian per figure, so they do not bob in step.
        const double b = animated ? 1.7 * std::sin(4 * run.age + i) : 0;
        const double x = animated ? at.x : run.display.midX();
        // The first leads; the others follow 42 pt apart, the middle one a little taller.
        context.translate(x - 42 * i, at.y + b);
        // Scaling about the anchor keeps the feet near the ground: the head's top at -60 becomes
        // -54.6 for the middle one and -46.8 for the others.
        const double s = i == 1 ? 0.91 : 0.78;
        context.scale(s, s);
        fillEllipse(context, snow, {-15, -28, 30, 29});
        fillEllipse(context, snow, {-11, -46, 22, 22});
        fillEllipse(context, snow, {-8, -60, 16, 17});
        fillEllipse(context, dark, {-4.5, -54, 2, 2});
        fillEllipse(context, dark, {2.5, -54, 2, 2});
        fillRect(context, red, {-9, -45, 18, 4});
        fillRect(context, red, {4, -42, 4, 10});
    }
}

void drawTrain(const HolidayRun& run, std::string_view message, bool animated, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    const Point at = run.position();
    context.translate(at.x, at.y + (animated ? 0.65 * std::sin(6 * run.age) : 0));

    fillRect(context, red, {-29, -28, 48, 21});
    fillRect(context, red, {-22, -45, 25, 22});
    fillRect(context, red, {8, -48, 6, 27});
    fillRect(context, gold, {-18, -41, 15, 12});
    fillRect(context, gold, {-25, -48, 31, 4});
    fillRect(context, red, {-270, -23, 226, 15});

    QTextLayout layout;
    // Needed before the card is drawn, because its bottom stays at y -26 and it grows upward.
    const double h = clampedCardHeight(layOut(layout, message));
    context.setFillColor(card);
    context.fillRoundedRect({-271, -26 - h, 228, h}, 6);
    {
        GraphicsContext::StateGuard text(context);
        const Rect box{-271 + cardInset, -26 - h + cardInset, cardTextWidth, h - 2 * cardInset};
        // Cuts off lines that do not fit once the card has reached its maximum height. The inner
        // guard lifts this clip before the wheels are drawn.
        context.clipToRect(box);
        context.setFillColor(messageAttributes().color);
        context.drawTextLayout(layout, box.origin);
    }

    context.setStrokeColor(dark);
    context.setLineWidth(3);
    context.strokeLine({-43, -11}, {-29, -11});

    // Radians: a full turn takes about 0.79 s. With y pointing down a growing angle turns
    // clockwise, as a wheel rolling to the right does.
    const double turn = animated ? 8 * run.age : 0;
    context.setLineWidth(1.5);
    // Left edges of the wheels. Each is 12 pt across and reaches from y -12 to the ground at 0, so
    // its centre is at x + 6.
    for (double x : {-258.0, -228.0, -88.0, -58.0, -24.0, 1.0}) {
        fillEllipse(context, dark, {x, -12, 12, 12});
        context.setStrokeColor(gold);
        const Point centre{x + 6, -6};
        context.strokeLine(centre, {centre.x + 4 * std::cos(turn), centre.y + 4 * std::sin(turn)});
    }

    if (!animated) return;
    for (int k = 0; k < 3; ++k) {
        // The thirds spread the puffs evenly over a cycle of about 1.4 s. At age 1 the fractions f
        // are 0.7, 0.03 and 0.37.
        const double phase = 0.7 * run.age + k / 3.0;
        const double f = phase - std::floor(phase);
        // Each puff rises up and to the left of the chimney, growing and fading.
        GraphicsContext::StateGuard puff(context);
        // Fades to 0 as f nears 1, so the jump back to the chimney is not seen.
        context.setAlpha(0.3 * (1 - f));
        fillEllipse(context, snow, {5 - 20 * f, -55 - 22 * f, 7 + 11 * f, 6 + 8 * f});
    }
}

}  // namespace

// Shared by measuring and drawing. The application font is read at each call, so a change to it
// shows in the next layout.
MessageAttributes messageAttributes() {
    QFont font = QGuiApplication::font();
    // Sized in world points, whatever the device's resolution.
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    return {font, option, {0.12, 0.18, 0.24, 1}};
}

double cardHeight(std::string_view text) {
    QTextLayout layout;
    return clampedCardHeight(layOut(layout, text));
}

// cardHeight must be the height for the message being shown. Puffs reach up to 77 pt, so the card
// decides the top only when it is taller than 51 pt: a height of 60 gives 86.65 above the anchor
// and 87.3 in all. The width runs from -271 to 19.
Rect trainBounds(const HolidayRun& run, double cardHeight) {
    const Point at = run.position();
    // From the card's left edge to the engine's buffer; from the card's top or the highest puff
    // down to the wheels, each grown by the bob.
    const double top = std::max(26 + cardHeight, 77.0) + 0.65;
    return {at.x - 271, at.y - top, 290, top + 0.65};
}

void render(const HolidayCompanions& companions, bool animated, GraphicsContext& context, const Rect& frame,
            bool characters, bool train) {
    if (!frame.isFinite()) return;
    GraphicsContext::StateGuard guard(context);
    context.clipToRect(frame);
    // Compares the run's whole display with the frame, not the area the figure covers at the
    // moment.
    const auto shows = [&](const std::optional<HolidayRun>& run) { return run && run->display.intersects(frame); };
    if (characters) {
        if (shows(companions.yeti())) drawYeti(*companions.yeti(), animated, context);
        if (shows(companions.visitors())) drawVisitors(*companions.visitors(), animated, context);
    }
    // Drawn last, so the train passes in front of the characters. The greeting is tested because
    // its text is read below.
    if (train && companions.greeting() && shows(companions.train())) {
        drawTrain(*companions.train(), companions.greeting()->text, animated, context);
    }
}

}  // namespace quill::CompanionArtwork
