/*
 * Turns one sheet image into a table of pictures, one for each decoration kind that has a cell.
 * shared() builds the table once, passing candidateFiles() to load(), which hands the decoded
 * sheet to cut(). Failures raise no error of their own: they leave null images, which find()
 * reports as nullptr.
 */
#include "decorations/art/DecorationSprites.h"

#include <QImageReader>
#include <QString>
#include <system_error>

#include "platform/core/DevicePixels.h"
#include "platform/core/ExecutableFolder.h"

namespace quill::DecorationSprites {

namespace {

// The enum value is the array index, so each kind's value must stay below
// allDecorationKinds.size().
std::size_t indexOf(DecorationKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

std::span<const Cell> cells() {
    using K = DecorationKind;
    // Static, because callers get a span into it. The rectangles may overlap: holly reaches x 755
    // while the Santa hat starts at 747.
    static const std::array<Cell, 16> table{{
        {K::tree, {18, 30, 258, 294}},
        {K::candle, {516, 38, 228, 286}},
        {K::redBauble, {764, 42, 226, 288}},
        {K::goldBauble, {1004, 40, 240, 290}},
        {K::star, {20, 337, 242, 274}},
        {K::wreath, {266, 329, 246, 284}},
        {K::stocking, {516, 331, 238, 286}},
        {K::candyCane, {771, 329, 222, 290}},
        {K::gift, {998, 330, 246, 280}},
        {K::bells, {20, 625, 248, 269}},
        {K::gingerbread, {274, 617, 230, 282}},
        {K::holly, {511, 627, 244, 265}},
        {K::santaHat, {747, 628, 246, 257}},
        {K::snowGlobe, {987, 621, 259, 281}},
        {K::cocoa, {23, 901, 241, 296}},
        {K::boat, {269, 911, 245, 290}},
    }};
    return table;
}

// The pointer leads into the table: it lasts only as long as the table does, and a later set() for
// the same kind changes what it shows.
const QImage* Table::find(DecorationKind kind) const {
    const QImage& image = images_[indexOf(kind)];
    return image.isNull() ? nullptr : &image;
}

bool Table::isEmpty() const {
    for (const QImage& image : images_) {
        if (!image.isNull()) return false;
    }
    return true;
}

void Table::set(DecorationKind kind, QImage image) { images_[indexOf(kind)] = std::move(image); }

Table cut(const QImage& sheet) {
    Table table;
    if (sheet.isNull() || sheet.width() <= 0 || sheet.height() <= 0) return table;
    // Layout units per sheet pixel.
    const double divisor = layoutWidth / sheet.width();
    for (const Cell& cell : cells()) {
        const PixelRect p = pixelsCovering(cell.pixels, divisor);
        // A sheet too short for a cell would leave a sliver stretched over the whole box: the
        // vector shape looks better than that.
        if (p.isEmpty() || p.x < 0 || p.y < 0 || p.x + p.width > sheet.width() || p.y + p.height > sheet.height()) {
            continue;
        }
        QImage crop = sheet.copy(p.x, p.y, p.width, p.height);
        if (!crop.isNull()) table.set(cell.kind, std::move(crop));
    }
    return table;
}

Table load(std::span<const std::filesystem::path> candidates) {
    for (const auto& path : candidates) {
        // With an error code exists() reports trouble instead of throwing, and such a path is
        // skipped like an absent one.
        std::error_code error;
        if (!std::filesystem::exists(path, error)) continue;
        // The first sheet found is the application's, good or bad.
        QImageReader reader(QString::fromStdString(path.string()));
        const QImage image = reader.read();
        if (image.isNull()) return {};
        return cut(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return {};
}

std::vector<std::filesystem::path> candidateFiles() {
    std::vector<std::filesystem::path> files;
#ifdef QUILL_DATA_DIR
    // A relative folder would be resolved against the working directory, so it is passed over.
    if (const std::filesystem::path installed{QUILL_DATA_DIR}; installed.is_absolute())
        files.push_back(installed / fileName);
#endif
    if (const auto folder = executableFolder()) files.push_back(*folder / fileName);
    return files;
}

const Table& shared() {
    // Built on the first call, even if several threads arrive at once; a sheet added later is not
    // noticed by this process.
    static const Table table = [] {
        const auto files = candidateFiles();
        return load(files);
    }();
    return table;
}

}  // namespace quill::DecorationSprites
