/*
 * Runs Christmas commands on the desktop world, and answers with a sentence to show when one is
 * refused or comes to nothing. A command passes three gates in order: the stage must run with the
 * Christmas option on, checkRoom must find space or a usable window, and play must report success;
 * droppedText then words a failure from the scene's state. The same object lists the windows a
 * vehicle can work on, with names built from cleaned titles, and holds the chosen one. That choice
 * lives in selected_ and target_, which selectVehicleWindow sets together and performChristmas
 * hands on with the command.
 */
#include "desktop/ChristmasServices.h"

#include <algorithm>

#include "decorations/DecorationScene.h"

namespace quill {

namespace {

using Kind = ChristmasAction::Kind;

// One visible stretch has to reach workingWidth by itself; stretches are not added up. Two pieces
// of 30 fail although they make 60, while a single piece of 54 passes.
bool wideEnough(const Ledge& ledge) {
    return std::ranges::any_of(
        ledge.visible, [](const ClosedInterval& span) { return span.length() >= ChristmasServices::workingWidth; });
}

// One code point from the front of `text`, or none for a malformed sequence (one byte is then
// skipped).
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i) {
    // The caller must pass an i below text.size(), as the lead byte is read without a check. The
    // cast to unsigned keeps bytes from 0x80 up from comparing as negative where char is signed.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte's top bits give the sequence length: 0xE2 shifted right by 4 is 0xE, so three
    // bytes. A continuation byte such as 0x80 fits no pattern and gets 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return std::nullopt;
    }
    // Strips the length bits from the lead byte: for three bytes the mask is 0x0F, so 0xE2 leaves
    // 2. Each continuation byte then adds six bits.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so characters after a broken sequence survive: 0xE2
            // 0x41 0x42 loses the first byte and still yields A and B.
            ++i;
            return std::nullopt;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest value that needs each length, indexed by length, to turn down overlong forms: 0xC0
    // 0x80 decodes to 0 in two bytes, which is below 0x80. Surrogates and values past 0x10FFFF are
    // turned down with them.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

// Does no range check of its own and relies on values that nextCodePoint has accepted. For example
// 0x2026 takes the three-byte branch and becomes 0xE2 0x80 0xA6.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Besides the C0 and C1 controls and DEL this covers the line and paragraph separators, which
// could break a title over several lines.
bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }

}  // namespace

ChristmasServices::ChristmasServices(SnowScene& scene, UserDefaults& defaults, Host host)
    : scene_(scene), defaults_(defaults), host_(std::move(host)) {}

std::string ChristmasServices::cleanTitle(const std::string& title) {
    std::string out;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < title.size()) {
        const std::optional<char32_t> cp = nextCodePoint(title, i);
        // nextCodePoint has already moved i on, so skipping here cannot stall the loop. Dropped
        // characters do not count towards the limit.
        if (!cp || isControl(*cp)) continue;
        // Tested only once another printable character has turned up, so a title of exactly 120
        // stays whole and the 121st brings the ellipsis. Counting code points rather than bytes
        // keeps a cut from splitting a character.
        if (count == titleLimit) {
            out += "…";
            break;
        }
        appendUtf8(out, *cp);
        ++count;
    }
    return out;
}

// Keeps the order of the ledges, which captureChristmasTarget relies on when it takes the first
// match. An unreadable window list is still handed to ledgesOf, so the screen bottom can be
// offered without it.
std::vector<VehicleWindow> ChristmasServices::vehicleWindows() const {
    const auto entries = host_.readWindowList ? host_.readWindowList() : std::nullopt;
    const auto ledges = host_.ledgesOf ? host_.ledgesOf(entries) : std::nullopt;
    std::vector<VehicleWindow> windows;
    if (!ledges) return windows;
    for (const Ledge& ledge : *ledges) {
        if (ledge.isDock) continue;
        // The screen bottom has no entry in the window list and gets a fixed name, so it skips
        // both the width test and the lookup.
        if (ledge.isScreenBottom) {
            windows.push_back({ledge.id, "Screen-bottom snow"});
            continue;
        }
        if (!wideEnough(ledge) || !entries) continue;
        // A ledge's id is the number of its window, which leads back to the owner and title. A
        // ledge whose window is not in the list is left out.
        const auto entry =
            std::ranges::find_if(*entries, [&](const WindowListEntry& e) { return e.number == ledge.id; });
        if (entry == entries->end()) continue;
        const std::string owner = cleanTitle(entry->ownerName);
        std::string name = owner.empty() ? "Window" : owner;
        // X11 windows without a title have an empty one: they show by their owner alone.
        const std::string title = cleanTitle(entry->title);
        if (!title.empty()) name += " · " + title;
        windows.push_back({ledge.id, std::move(name)});
    }
    return windows;
}

// Compares ids only, so choosing the same window again with a changed title refreshes the name
// without stopping the vehicle. The stop goes out before the new choice is stored, and its result
// is ignored.
void ChristmasServices::selectVehicleWindow(const std::optional<VehicleWindow>& window) {
    const std::optional<std::uint32_t> before = selected_ ? std::optional(selected_->id) : std::nullopt;
    const std::optional<std::uint32_t> after = window ? std::optional(window->id) : std::nullopt;
    if (before != after) play(ChristmasAction::stop(), std::nullopt, std::nullopt);
    selected_ = window;
    target_ = after;
}

void ChristmasServices::captureChristmasTarget() {
    if (host_.vehicleLedge && host_.vehicleLedge()) return;
    const std::vector<VehicleWindow> windows = vehicleWindows();
    // Takes the first listed window with any powder level of at least snowyLevel and does not rank
    // them: with peaks of 0.7 and 1.0 in that order, the first is chosen. If none qualifies, the
    // first listed window is used.
    const auto snowy = std::ranges::find_if(windows, [&](const VehicleWindow& w) {
        const auto bed = scene_.powder().find(w.id);
        return bed != scene_.powder().end() &&
               std::ranges::any_of(bed->second.levels, [](double level) { return level >= snowyLevel; });
    });
    if (snowy != windows.end()) {
        selectVehicleWindow(*snowy);
    } else if (!windows.empty()) {
        selectVehicleWindow(windows.front());
    } else {
        selectVehicleWindow(std::nullopt);
    }
}

std::optional<std::string> ChristmasServices::checkRoom(const ChristmasAction& action) const {
    const DecorationScene& decorations = scene_.decorations();
    // Reserved slots count as taken, so a command cannot use up room that is already spoken for.
    const int used = static_cast<int>(decorations.items().size()) + decorations.reservedSlots();
    switch (action.kind()) {
        case Kind::useReward:
        case Kind::placeReward:
            if (used >= DecorationScene::limit) return rewardRoomText;
            return std::nullopt;
        case Kind::delivery: {
            const std::vector<Rect>& displays = scene_.displays();
            const std::optional<Rect> under = host_.displayUnderPointer ? host_.displayUnderPointer() : std::nullopt;
            // Falls back to the first display when the pointer is over none, or over one the scene
            // does not know.
            int d = 0;
            if (under) {
                const auto it = std::ranges::find(displays, *under);
                if (it != displays.end()) d = static_cast<int>(it - displays.begin());
            }
            bool hasLights = false;
            bool hasGift = false;
            for (const DecorationItem& item : decorations.items()) {
                if (!item.delivered) continue;
                if (decorations.displayIndex(item, static_cast<int>(displays.size())) != d) continue;
                hasLights = hasLights || item.kind == DecorationKind::lights;
                hasGift = hasGift || item.kind == DecorationKind::gift;
            }
            // Delivered lights or a present already on this display need no new slot. With neither
            // the delivery needs two, with lights alone one, with both none, so it can pass even
            // when the scene is full.
            const int needed = (hasLights ? 0 : 1) + (hasGift ? 0 : 1);
            if (used + needed > DecorationScene::limit) return deliveryRoomText;
            return std::nullopt;
        }
        case Kind::automatic: {
            if (!target_ || !scene_.powder().contains(*target_)) return targetText;
            // A vehicle already at work on the target is let through before the width test, so
            // commands still reach it after its window has been narrowed or covered. target_ is
            // known to be set here, so an absent vehicle cannot match it.
            if (host_.vehicleLedge && host_.vehicleLedge() == target_) return std::nullopt;
            const Ledge& ledge = scene_.powder().at(*target_).ledge;
            if (!wideEnough(ledge)) return targetText;
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

std::optional<std::string> ChristmasServices::performChristmas(const ChristmasAction& action) {
    if (!(host_.running && host_.running()) || !scene_.options().christmas) return resumeText;
    const bool reduceMotion = host_.reduceMotion && host_.reduceMotion();
    // Passed on before the checks and the command, so the world acts on the current Reduce Motion
    // setting and even a refused command updates it.
    scene_.setAllowsDecorativeMotion(!reduceMotion);
    if (std::optional<std::string> refused = checkRoom(action)) return refused;
    const std::optional<Rect> display = host_.displayUnderPointer ? host_.displayUnderPointer() : std::nullopt;
    // A command the world could not carry out is not reported as done.
    if (!play(action, target_, display)) return droppedText(action, display, reduceMotion);
    return std::nullopt;
}

// A host that supplies its own play takes over completely; the scene is then not called from here.
bool ChristmasServices::play(const ChristmasAction& action, std::optional<LedgeID> target,
                             std::optional<Rect> display) {
    if (host_.play) return host_.play(action, target, display);
    return scene_.playChristmas(action, target, display);
}

// Works out the reason after play has failed, by looking at the scene as it is now. It changes
// nothing, and needs the same display and Reduce Motion values the command ran with for the
// sentence to fit.
std::string ChristmasServices::droppedText(const ChristmasAction& action, std::optional<Rect> display,
                                           bool reduceMotion) const {
    switch (action.kind()) {
        case Kind::santa:
            return reduceMotion ? "Santa doesn’t fly while Reduce Motion is on." : "Santa is already flying.";
        case Kind::delivery: {
            // A flight without a present under way is only a flyby, maybe over another display.
            const ChristmasScene& christmas = scene_.christmas();
            // The flight counts as this delivery only if it is over the requested display and a
            // present for that display has not landed yet. Any other flight gives the plain flying
            // sentence.
            const bool delivering = display && christmas.flight() && christmas.flight()->display == *display &&
                                    std::ranges::any_of(christmas.deliveries(), [&](const ChristmasDelivery& d) {
                                        return d.display == *display && d.age < ChristmasDelivery::landed;
                                    });
            if (!delivering && christmas.flight()) return "Santa is already flying.";
            return "Santa is already on his way to this display.";
        }
        case Kind::openPresent:
            return "There is no present to open.";
        case Kind::placeReward:
        case Kind::saveReward:
            return "There is no reward to put away.";
        case Kind::useReward:
            return "This reward can’t be placed right now.";
        case Kind::automatic:
            return "The vehicle can’t start on this window.";
        default:
            return "No vehicle is working.";
    }
}

void ChristmasServices::requestDockDetection() {
    // Stored before the host is told, so the choice is kept even when no callback is set.
    defaults_.setBool(kDockOptInKey, true);
    if (host_.optInToDockDetection) host_.optInToDockDetection();
}

}  // namespace quill
