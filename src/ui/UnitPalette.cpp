/*
 * Lays out the unit tiles from constant tables and links them into one grid for the arrow keys.
 * The constructor makes the group boxes first, then the tiles as their children, and last connects
 * each tile's arrow signal to its neighbours. Later calls work on the stored pointers: render
 * passes relevant session changes on to the tiles, and shift moves the boxes with the tiles inside
 * them. The tiles keep a reference to the session, which must therefore outlive them.
 */
#include "ui/UnitPalette.h"
#include "app/Session.h"
#include "ui/FormWidgets.h"
#include "ui/PictureFile.h"
#include "ui/UiText.h"
#include "ui/UnitTile.h"
#include <QGroupBox>
#include <array>

namespace pw::ui {
namespace {

struct GroupPlace {
    const char* name;
    const char* caption;
    int left, width;
};

// In the order of the window, left to right.
constexpr GroupPlace kGroups[] = {
    {"Frame3", "Gebäude:", 232, 145},
    {"Frame1", "Forschung:", 384, 77},
    {"Frame9", "Verteidigung:", 464, 77},
    {"Frame4", "Raumschiffe:", 544, 77},
};

// The group is an index into kGroups and kGroupColumn; row and column index kRowTop and
// kColumnLeft.
struct TilePlace {
    UnitId unit;
    int group, row, column; // row and column from 0
};

// The order here is also the order of paletteOrder() and tiles(). Together the entries must fill
// every cell of the 4 by 5 focus grid exactly once.
constexpr TilePlace kTiles[] = {
    {UnitId::MetallMine, 0, 0, 0},
    {UnitId::RoboterFabrik, 0, 0, 1},
    {UnitId::KristallMine, 0, 1, 0},
    {UnitId::RaumschiffWerft, 0, 1, 1},
    {UnitId::DeuteriumMine, 0, 2, 0},
    {UnitId::Forschungslabor, 0, 2, 1},
    {UnitId::SolarKraftWerk, 0, 3, 0},
    {UnitId::Schildtechnik, 0, 3, 1},
    {UnitId::SpionageTechnik, 1, 0, 0},
    {UnitId::Energietechnik, 1, 1, 0},
    {UnitId::Verbrennungstriebwerktechnik, 1, 2, 0},
    {UnitId::Lasertechnik, 1, 3, 0},
    {UnitId::Raketenwerfer, 2, 0, 0},
    {UnitId::LeichterLaser, 2, 1, 0},
    {UnitId::SchwererLaser, 2, 2, 0},
    {UnitId::KleineSchildkuppel, 2, 3, 0},
    {UnitId::Solarsatellit, 3, 0, 0},
    {UnitId::Spionagesonde, 3, 1, 0},
    {UnitId::LeichterJaeger, 3, 2, 0},
    {UnitId::KleinerTransporter, 3, 3, 0},
};

constexpr int kRowTop[] = {15, 82, 149, 218};
constexpr int kRows = 4;
// The groups' columns side by side: the arrow keys move over one grid of five columns.
constexpr int kGroupColumn[] = {0, 2, 3, 4};
// Two columns of the first group plus one for each of the other three.
constexpr int kGridColumns = 5;
constexpr int kColumnLeft[] = {8, 76};
constexpr int kGroupHeight = 287;

} // namespace

std::vector<UnitId> paletteOrder() {
    std::vector<UnitId> order;
    for (const TilePlace& t : kTiles)
        order.push_back(t.unit);
    return order;
}

// The cursor and drag picture are read once here, and every tile gets its own copy of the look.
UnitPalette::UnitPalette(QWidget* area, const Session& session) {
    const ProgramFolder& folder = session.folder();
    TileLook look;
    look.openHand = fileCursor(qs(folder.readPath("img/handopen.ico")), Qt::OpenHandCursor);
    look.dragPicture = readPixmap(qs(folder.readPath("img/hand.ico")));

    QGroupBox* groups[std::size(kGroups)];
    for (std::size_t i = 0; i < std::size(kGroups); ++i) {
        const GroupPlace& g = kGroups[i];
        groups[i] = makeGroup(area, qs(g.name), qs(g.caption), QRect(g.left, 0, g.width, kGroupHeight));
        groups_.push_back(groups[i]);
    }
    makeHoverInfo(groups[0], QStringLiteral("HoverInfo"), QStringLiteral(" Drag'n'Drop in die linke Liste "));
    std::array<std::array<UnitTile*, kGridColumns>, kRows> grid{};
    for (const TilePlace& t : kTiles) {
        // Relative to the group box, not the window: RaumschiffWerft in row 1, column 1 sits at
        // (76, 82) inside "Frame3".
        const QPoint at(kColumnLeft[t.column], kRowTop[t.row]);
        auto* tile = new UnitTile(groups[t.group], session, t.unit, at, look);
        tiles_.push_back(tile);
        // The group's first grid column plus the column within the group: RaumschiffWerft lands in
        // 0 + 1 = 1, Solarsatellit in 4 + 0 = 4.
        grid[static_cast<std::size_t>(t.row)][static_cast<std::size_t>(kGroupColumn[t.group] + t.column)] =
            tile;
    }
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) {
            UnitTile* tile = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            // The lambda copies the grid, so connecting has to wait until all tiles are in it; a
            // copy taken earlier would keep null neighbours. Each comparison counts as 0 or 1, so
            // Key_Up in row 2 gives 2 + 0 - 1 = 1 with the column unchanged.
            QObject::connect(tile, &UnitTile::arrowPressed, tile, [grid, row, column](int key) {
                const int r = row + (key == Qt::Key_Down) - (key == Qt::Key_Up);
                const int c = column + (key == Qt::Key_Right) - (key == Qt::Key_Left);
                // The edges stop the focus; it does not wrap round.
                if (r >= 0 && r < kRows && c >= 0 && c < kGridColumns)
                    grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]->setFocus(
                        Qt::OtherFocusReason);
            });
        }
}

// The groups keep their size; they only move aside when the build list grows.
void UnitPalette::shift(int dx) {
    // Counts from the starting place in kGroups, not the current one, so calls do not add up:
    // after shift(40), shift(10) puts "Frame1" at 394. This relies on groups_ having the order of
    // kGroups.
    for (std::size_t i = 0; i < groups_.size(); ++i)
        groups_[i]->move(kGroups[i].left + dx, 0);
}

// Changes that touch neither the build list nor the settings leave the tiles as they are, which
// saves asking the session for each one's level and hint.
void UnitPalette::render(unsigned changes) {
    if (!(changes & (ChangedBuildList | ChangedSettings))) return;
    for (UnitTile* tile : tiles_)
        tile->render();
}

} // namespace pw::ui
