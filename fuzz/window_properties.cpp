// Reads arbitrary bytes as the properties other programs set on their windows, and builds the
// window list from them.
#include <fuzzer/FuzzedDataProvider.h>
#include <xcb/xproto.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "platform/x11/X11PropertyValue.h"
#include "platform/x11/X11WindowProperties.h"

namespace {

// Plausible types and formats often, anything else sometimes.
quill::X11PropertyValue nextValue(FuzzedDataProvider& in, std::string& storage) {
    // XCB_NONE is the type the X server reports for a property that is not set, so the absent case
    // comes up often too.
    static constexpr std::uint32_t types[] = {XCB_NONE,          XCB_ATOM_STRING,
                                              XCB_ATOM_CARDINAL, XCB_ATOM_ATOM,
                                              XCB_ATOM_WINDOW,   300 /* UTF8_STRING, interned at run time */};
    static constexpr std::uint8_t formats[] = {8, 16, 32};
    quill::X11PropertyValue v;
    // Type and format are drawn independently, so mismatched pairs come up as well, such as an
    // atom list in 8-bit units.
    v.type = in.ConsumeBool() ? in.PickValueInArray(types) : in.ConsumeIntegral<std::uint32_t>();
    v.format = in.ConsumeBool() ? in.PickValueInArray(formats) : in.ConsumeIntegral<std::uint8_t>();
    // The bytes live in the caller's string, which outlasts this call; the next call given the
    // same string overwrites them.
    storage = in.ConsumeRandomLengthString(256);
    v.bytes = storage;
    return v;
}

// Text that validUtf8 returns unchanged needed no repair.
bool isValidUtf8(const std::string& s) { return quill::validUtf8(s) == s; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::unordered_map<std::uint32_t, std::string> known = {
        {400, "_NET_WM_WINDOW_TYPE_DOCK"},   {401, "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {402, "_NET_WM_WINDOW_TYPE_NORMAL"}, {403, "_NET_WM_STATE_HIDDEN"},
        {404, "_NET_WM_STATE_STICKY"},       {405, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
    };

    quill::X11DesktopProperties desktop;
    desktop.hasWindowManager = in.ConsumeBool();
    std::string storage;
    // Each value is parsed within the statement that draws it, which is why one storage string can
    // serve them all.
    desktop.currentDesktop = quill::propertyCardinal(nextValue(in, storage));
    // Zero windows is a case too. Once the input runs out, the provider gives the lowest value of
    // a range, so short inputs still build a complete desktop.
    const int count = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) {
        quill::X11WindowProperties w;
        // Up to eight windows share sixteen ids, so duplicate ids are common.
        w.window = in.ConsumeIntegralInRange<std::uint32_t>(1, 16);
        w.overrideRedirect = in.ConsumeBool();
        w.mapState = in.ConsumeBool() ? quill::MapState::viewable : quill::MapState::unmapped;
        // Signed 16-bit positions and unsigned 16-bit sizes are the ranges of X geometry: a window
        // may lie at -32768 or be 0 wide, but its size is never negative.
        w.clientRect = quill::Rect(in.ConsumeIntegral<std::int16_t>(), in.ConsumeIntegral<std::int16_t>(),
                                   in.ConsumeIntegral<std::uint16_t>(), in.ConsumeIntegral<std::uint16_t>());
        w.netFrameExtents = quill::propertyFrameExtents(nextValue(in, storage));
        w.gtkFrameExtents = quill::propertyFrameExtents(nextValue(in, storage));
        w.states = quill::propertyAtomNames(nextValue(in, storage), known);
        w.windowTypes = quill::propertyAtomNames(nextValue(in, storage), known);
        w.desktop = quill::propertyCardinal(nextValue(in, storage));
        w.netWmPid = quill::propertyCardinal(nextValue(in, storage));
        if (auto wmClass = quill::propertyWmClass(nextValue(in, storage))) {
            w.wmClassInstance = wmClass->instance;
            w.wmClassName = wmClass->className;
        }
        w.netWmName = quill::propertyText(nextValue(in, storage));
        w.wmName = quill::propertyText(nextValue(in, storage));
        w.opacity = quill::propertyCardinal(nextValue(in, storage));
        // The id goes into the stacking order before w is moved from, so both lists hold the same
        // windows in the same order.
        desktop.stackingBottomToTop.push_back(w.window);
        desktop.windows.push_back(std::move(w));
    }

    // The same desktop is listed under both scopes, and each entry must pass the same checks.
    for (auto scope : {quill::WindowListScope::onScreen, quill::WindowListScope::allWindows}) {
        for (const auto& e : quill::windowListFromProperties(desktop, scope, quill::Point{10, 20}, 42)) {
            // Names reach the user as UTF-8; bounds and alpha are plain numbers.
            if (!isValidUtf8(e.title) || !isValidUtf8(e.ownerName)) std::abort();
            if (!std::isfinite(e.bounds.minX()) || !std::isfinite(e.bounds.width()) || e.bounds.width() < 0 ||
                e.bounds.height() < 0)
                std::abort();
            // Written as a negated range because NaN fails both comparisons and so aborts; testing
            // for below 0 or above 1 would let it through.
            if (!(e.alpha >= 0 && e.alpha <= 1)) std::abort();
        }
    }
    return 0;
}
