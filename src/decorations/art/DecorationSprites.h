#pragma once

#include <QImage>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "decorations/DecorationKind.h"
#include "platform/core/Geometry.h"

namespace quill {

// The optional picture sheet of the decorations, "ChristmasDecorations.png": one cell per kind
// (none for the light string) at fixed rectangles of a sheet laid out 1254 px wide. Without the
// sheet, or for a cell that cannot be cut, the kind is drawn from its vector shape.
namespace DecorationSprites {

inline constexpr const char* fileName = "ChristmasDecorations.png";
inline constexpr double layoutWidth = 1254;

struct Cell {
    DecorationKind kind;
    Rect pixels;  // x, y, width, height in a sheet 1254 px wide, origin top-left
};
std::span<const Cell> cells();

// One picture per kind, indexed by the kind's position in the palette; a null image where the
// kind has no cell.
class Table {
public:
    const QImage* find(DecorationKind kind) const;
    bool isEmpty() const;
    void set(DecorationKind kind, QImage image);

private:
    std::array<QImage, allDecorationKinds.size()> images_;
};

// The cells cut out of a sheet: each rectangle scaled by width / 1254 on both axes, rounded out
// to whole pixels. A cell that does not lie wholly inside the sheet is left out.
Table cut(const QImage& sheet);

// The sheet read from the first candidate that exists on disk; later candidates are not tried,
// even when that one cannot be read. Empty without any.
Table load(std::span<const std::filesystem::path> candidates);

// Where the application looks for its sheet, in order: the installed data folder, then the
// folder of the running executable as the system reports it. Never the working directory.
std::vector<std::filesystem::path> candidateFiles();

// The table of this process: loaded from candidateFiles() on first use and kept.
const Table& shared();

}  // namespace DecorationSprites

}  // namespace quill
