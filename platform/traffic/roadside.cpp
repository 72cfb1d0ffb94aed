/*
 * Builds the highway's meshes, textures and materials in code and picks, by road slot, which of
 * them a stretch shows. The first call to art() runs makeArt, which sets up the materials, then
 * the road, furniture, gantries and land, then a left and a right dressing for each entry of a
 * land list. Each dressing is built twice from one seed, near and far, with the shared flag gFar
 * telling the parts how much to leave out. Parts take their colour from palette swatches, so a
 * whole side fits in one mesh with one material. dressingFor and gantryFor depend only on their
 * arguments, so a slot looks the same each time a piece is laid there.
 */
#include "platform/traffic/roadside.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_builder.h"
#include "platform/traffic/highway.h"

namespace bl::roadside {
namespace {

// ---- Noise and chance, our own: the run's Random must not see the scenery being made. ----

std::uint32_t mix32(std::uint32_t x) {
    // Each xor-shift and odd multiplication can be undone, so different inputs keep different
    // results. Zero maps to zero, which is why the callers mix in a seed or an offset.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float hashUnit(int x, int y, std::uint32_t seed) {
    // y is hashed before it meets x, so (2, 5) and (5, 2) are unrelated. The 24 bits kept fit a
    // float exactly, and dividing by the largest of them makes both 0 and 1 possible.
    const std::uint32_t h =
        mix32(static_cast<std::uint32_t>(x) * 0x9e3779b1u ^ mix32(static_cast<std::uint32_t>(y) + seed));
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffffu);
}

/// Value noise in 0..1 that repeats every period cells on each axis.
float valueNoise(float x, float y, int periodX, int periodY, std::uint32_t seed) {
    // Floor, not a plain cast: a cast rounds towards zero and would fold the cells on both sides
    // of 0 together.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Smoothstep flattens the slope at the cell borders, so the lattice does not show as creases:
    // 0.25 becomes 0.0625 * 2.5 = 0.156.
    tx = tx * tx * (3.f - 2.f * tx);
    ty = ty * ty * (3.f - 2.f * ty);
    auto at = [&](int cx, int cy) {
        // The second modulo is for negative cells: -1 with a period of 6 gives 5, so the left edge
        // meets the right one.
        return hashUnit(((cx % periodX) + periodX) % periodX, ((cy % periodY) + periodY) % periodY, seed);
    };
    const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// A seeded generator whose whole state is one 64-bit number: the same seed and the same sequence
// of calls give the same results. The near and far versions of a side depend on that, so a draw
// added, dropped or moved in one version only would shift everything drawn after it.
class Chance {
public:
    explicit Chance(std::uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}
    float unit() {
        state_ += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        // The top 24 bits over 2^24 give a value from 0 up to, but not including, 1.
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Gives 0 to n - 1, so a draw of 0.6 with n = 4 gives 2. n must be at least 1, since 0 would
    // return -1.
    int below(int n) { return std::min(n - 1, static_cast<int>(unit() * static_cast<float>(n))); }
    // Uses up one draw whatever the answer; p = 0 is never true and p = 1 is always true.
    bool odds(float p) { return unit() < p; }

private:
    std::uint64_t state_;
};

// ---- The palette every merged part is coloured from. ----

enum Swatch : int {
    // The values index kSwatches, so a new swatch needs its colour at the same position in that
    // table.
    LineWhite,
    LineYellow,
    Concrete,
    Steel,
    SteelShade,
    PostGrey,
    Gravel,
    TrunkBrown,
    TrunkBirch,
    PineDark,
    PineMid,
    LeafMid,
    LeafLight,
    LeafYellow,
    Hedge,
    FieldWheat,
    FieldPlough,
    FieldGreen,
    FieldPale,
    WallWhite,
    WallCream,
    WallBarn,
    WallBrick,
    WallBlue,
    WallGrey,
    WallSand,
    RoofRed,
    RoofDark,
    RoofGrey,
    RoofGreen,
    Door,
    WindowDark,
    SignGreen,
    SignBlue,
    SignBack,
    FenceWood,
    CarPark,
    Silo,
    // Must stay last: it sizes the table and tells paletteUv how many cells the palette has.
    SwatchCount
};

// Rows follow the order of Swatch. A row left out still compiles but gives each later swatch its
// neighbour's colour.
constexpr std::array<Rgba, SwatchCount> kSwatches = {{
    {0.92f, 0.92f, 0.88f, 1.f},  // LineWhite
    {0.95f, 0.75f, 0.18f, 1.f},  // LineYellow
    {0.66f, 0.65f, 0.62f, 1.f},  // Concrete
    {0.74f, 0.77f, 0.8f, 1.f},   // Steel
    {0.55f, 0.58f, 0.62f, 1.f},  // SteelShade
    {0.42f, 0.43f, 0.46f, 1.f},  // PostGrey
    {0.45f, 0.42f, 0.36f, 1.f},  // Gravel
    {0.36f, 0.25f, 0.16f, 1.f},  // TrunkBrown
    {0.82f, 0.8f, 0.74f, 1.f},   // TrunkBirch
    {0.12f, 0.3f, 0.17f, 1.f},   // PineDark
    {0.17f, 0.38f, 0.2f, 1.f},   // PineMid
    {0.25f, 0.48f, 0.18f, 1.f},  // LeafMid
    {0.4f, 0.6f, 0.22f, 1.f},    // LeafLight
    {0.62f, 0.66f, 0.24f, 1.f},  // LeafYellow
    {0.2f, 0.4f, 0.16f, 1.f},    // Hedge
    {0.82f, 0.7f, 0.36f, 1.f},   // FieldWheat
    {0.45f, 0.33f, 0.22f, 1.f},  // FieldPlough
    {0.36f, 0.56f, 0.22f, 1.f},  // FieldGreen
    {0.6f, 0.66f, 0.34f, 1.f},   // FieldPale
    {0.9f, 0.88f, 0.84f, 1.f},   // WallWhite
    {0.88f, 0.8f, 0.62f, 1.f},   // WallCream
    {0.62f, 0.16f, 0.12f, 1.f},  // WallBarn
    {0.66f, 0.36f, 0.26f, 1.f},  // WallBrick
    {0.38f, 0.5f, 0.62f, 1.f},   // WallBlue
    {0.62f, 0.64f, 0.66f, 1.f},  // WallGrey
    {0.8f, 0.7f, 0.52f, 1.f},    // WallSand
    {0.66f, 0.26f, 0.18f, 1.f},  // RoofRed
    {0.26f, 0.26f, 0.3f, 1.f},   // RoofDark
    {0.5f, 0.52f, 0.55f, 1.f},   // RoofGrey
    {0.24f, 0.4f, 0.32f, 1.f},   // RoofGreen
    {0.3f, 0.2f, 0.14f, 1.f},    // Door
    {0.16f, 0.2f, 0.27f, 1.f},   // WindowDark
    {0.05f, 0.4f, 0.22f, 1.f},   // SignGreen
    {0.08f, 0.24f, 0.6f, 1.f},   // SignBlue
    {0.45f, 0.46f, 0.48f, 1.f},  // SignBack
    {0.5f, 0.38f, 0.26f, 1.f},   // FenceWood
    {0.3f, 0.3f, 0.32f, 1.f},    // CarPark
    {0.78f, 0.78f, 0.74f, 1.f},  // Silo
}};

// The swatch stays in force for what is added to this builder until the next paint, so a part has
// to paint before it draws and cannot count on the colour a helper left behind.
void paint(MeshBuilder& b, Swatch s) { b.setUv(paletteUv(s, SwatchCount)); }

// Set while a side's far version is made (the art is built once, on one thread): the parts
// keep drawing their chances in the same order, so both versions put everything in the same
// place, and leave out what the fog would hide.
bool gFar = false;
// Far prisms lose two sides but keep the three a solid needs: 7 becomes 5, 4 becomes 3.
int sides(int near) { return gFar ? std::max(3, near - 2) : near; }

constexpr float kWindowGlass = 0.16f;
const Rgba kWindowDay{kWindowGlass, 0.2f, 0.27f, 1.f};
const Rgba kWindowNight{1.f, 0.78f, 0.45f, 1.f};

// ---- Textures ----

constexpr int kAsphaltWidth = 256;   // across one lane (3 m)
// Coarser along the road than across it: 512 texels over 20 m is about 26 a metre, against 85 a
// metre across the lane.
constexpr int kAsphaltHeight = 512;  // along 20 m
constexpr float kAsphaltLength = 20.f;

// A repaired rectangle in texture coordinates: u runs across the lane, v along its 20 m.
struct Patch {
    float u0, u1, v0, v1;
};
// The third patch crosses the whole lane as a narrow trench: 0.835 to 0.85 of 20 m is 0.3 m long.
constexpr Patch kPatches[] = {
    {0.08f, 0.5f, 0.12f, 0.19f}, {0.46f, 0.92f, 0.55f, 0.6f}, {0.f, 1.f, 0.835f, 0.85f}, {0.6f, 0.8f, 0.3f, 0.34f}};

// ---- Parts ----

void conifer(MeshBuilder& b, Vec3 at, float size, Chance& c) {
    // Both versions draw the shade and the turn before they part ways, so the next tree starts
    // from the same chance in each.
    paint(b, TrunkBrown);
    b.prism(at, 0.18f * size, 0.12f * size, 1.4f * size, sides(4));
    paint(b, c.odds(0.5f) ? PineDark : PineMid);
    const float turn = c.range(0.f, 60.f);
    if (gFar) {
        // One cone stands in for the three tiers at nearly their height: it ends at 0.9 + 4.8 =
        // 5.7 sizes, the tiers at 3.5 + 2.1 = 5.6.
        b.prism(at + Vec3(0.f, 0.9f * size, 0.f), 1.6f * size, 0.f, 4.8f * size, 5, turn);
        return;
    }
    b.prism(at + Vec3(0.f, 0.9f * size, 0.f), 1.7f * size, 0.f, 3.f * size, 7, turn);
    // Starts below the first tier's tip (2.2 against 3.9 sizes) and is turned from it, so the
    // tiers overlap without their corners lining up.
    b.prism(at + Vec3(0.f, 2.2f * size, 0.f), 1.3f * size, 0.f, 2.6f * size, 7, turn + 25.f);
    b.prism(at + Vec3(0.f, 3.5f * size, 0.f), 0.85f * size, 0.f, 2.1f * size, 6, turn + 10.f);
}

// The crown is two prisms that meet 3 sizes up, the lower one widening to r and the upper one
// closing to a point. They share radius, side count and turn, so no gap opens at the seam; change
// these in both.
void broadleaf(MeshBuilder& b, Vec3 at, float size, Chance& c) {
    paint(b, TrunkBrown);
    b.prism(at, 0.22f * size, 0.16f * size, 2.f * size, sides(4));
    paint(b, c.odds(0.6f) ? LeafMid : LeafLight);
    const float turn = c.range(0.f, 60.f);
    const float r = 2.f * size * c.range(0.85f, 1.15f);
    b.prism(at + Vec3(0.f, 1.5f * size, 0.f), 0.9f * size, r, 1.5f * size, sides(7), turn);
    b.prism(at + Vec3(0.f, 3.f * size, 0.f), r, 0.f, 2.4f * size, sides(7), turn);
}

// Built like the broadleaf but slimmer: the crown's halves meet at 1.2 + 2.2 = 3.4 sizes and the
// tip is at 7.6. The trunk's colour is drawn too, so this tree takes three chances of its own.
void poplar(MeshBuilder& b, Vec3 at, float size, Chance& c) {
    paint(b, c.odds(0.5f) ? TrunkBirch : TrunkBrown);
    b.prism(at, 0.15f * size, 0.1f * size, 1.6f * size, sides(4));
    paint(b, c.odds(0.5f) ? LeafYellow : LeafLight);
    const float turn = c.range(0.f, 60.f);
    b.prism(at + Vec3(0.f, 1.2f * size, 0.f), 0.5f * size, 1.1f * size, 2.2f * size, sides(6), turn);
    b.prism(at + Vec3(0.f, 3.4f * size, 0.f), 1.1f * size, 0.f, 4.2f * size, sides(6), turn);
}

// Any has to stay last: tree() replaces it with a number from 0 to 2, cast to one of the kinds
// before it.
enum class TreeKind { Conifer, Broadleaf, Poplar, Any };

// Settles the kind first and then the size, so an Any tree uses one more draw than a tree of a
// fixed kind. The default case is the poplar, as Any has been replaced by then.
void tree(MeshBuilder& b, Vec3 at, TreeKind kind, Chance& c) {
    if (kind == TreeKind::Any) kind = static_cast<TreeKind>(c.below(3));
    const float size = c.range(0.8f, 1.3f);
    switch (kind) {
        case TreeKind::Conifer: conifer(b, at, size, c); break;
        case TreeKind::Broadleaf: broadleaf(b, at, size, c); break;
        default: poplar(b, at, size, c); break;
    }
}

/// A clump of trees round a point, the taller ones in the middle.
void clump(MeshBuilder& b, float s, float x, float z, int count, TreeKind kind, Chance& c) {
    for (int i = 0; i < count; ++i) {
        // An even spread of radii crowds the trees towards the middle. The reach grows with the
        // count: 5 trees lie within 3 + 4 = 7 m.
        const float a = c.range(0.f, 6.283f), r = c.range(0.f, 3.f + static_cast<float>(count) * 0.8f);
        // Holds the trunks at least 14 m from the road's centre, however far the clump spreads
        // towards it.
        const float tx = std::max(14.f, x + std::cos(a) * r);
        // Trunks are held to the piece's own length, since the mesh moves with its piece.
        tree(b, {s * tx, 0.f, std::clamp(z + std::sin(a) * r, 0.f, highway::kPieceLength)}, kind, c);
    }
}

/// A wall's grid of windows: the wall's lower corner, the way along it and its outward normal.
void windowGrid(MeshBuilder& dark, MeshBuilder& lit, Vec3 corner, Vec3 along, Vec3 out, float width, int floors,
                float floorHeight, float firstFloor, Chance& c, float litShare) {
    // About one window per 3 m, and at least one: a 12 m wall gets 4 columns 3 m apart, an 8 m
    // wall gets 2 columns 4 m apart.
    const int columns = std::max(1, static_cast<int>(width / 3.f));
    const float step = width / static_cast<float>(columns);
    const Vec3 up(0.f, 1.f, 0.f);
    for (int f = 0; f < floors; ++f)
        for (int k = 0; k < columns; ++k) {
            // The pane's centre, set 4 cm out from the wall so that the two surfaces do not
            // flicker through each other.
            const Vec3 mid = corner + along * (step * (static_cast<float>(k) + 0.5f)) +
                             up * (firstFloor + floorHeight * (static_cast<float>(f) + 0.5f)) + out * 0.04f;
            // Half sizes: a pane is 1.2 m wide and 1.3 m high.
            const Vec3 w = along * 0.6f, h = up * 0.65f;
            // Drawn before the far version skips the pane, so both versions light the same windows
            // and stay in step afterwards. Lit panes go to a mesh of their own because their
            // material changes at night.
            MeshBuilder& into = c.odds(litShare) ? lit : dark;
            if (&into == &dark && gFar) continue;
            if (&into == &dark) paint(dark, WindowDark);
            into.quad(mid - w - h, mid + w - h, mid + w + h, mid - w + h, out);
        }
}

/// A house with a gable roof, its long side to the road.
void house(MeshBuilder& b, MeshBuilder& lit, float s, float x, float z, Chance& c) {
    // w runs along the road, d away from it and h is the wall's height. These come first from the
    // chances, so the house's size is the same near and far.
    const float w = c.range(7.f, 10.f), d = c.range(6.f, 8.f), h = c.range(3.f, 5.8f);
    static constexpr Swatch walls[] = {WallWhite, WallCream, WallBrick, WallSand};
    // Red is listed twice, so half the roofs come out red.
    static constexpr Swatch roofs[] = {RoofRed, RoofDark, RoofGrey, RoofRed};
    paint(b, walls[c.below(4)]);
    b.box({s * x, h * 0.5f, z}, {d, h, w});
    paint(b, roofs[c.below(4)]);
    b.gable({s * x, h, z}, {d + 0.8f, 0.f, w + 0.6f}, c.range(1.6f, 2.8f));
    // The wall nearest the road. Multiplying by s mirrors it, and the outward normal there is -s
    // on x for either side.
    const float face = s * (x - d * 0.5f);
    // The chimney draws no chances, so the far version can leave it out without moving what
    // follows.
    if (!gFar) {
        paint(b, RoofDark);
        b.box({s * (x + 1.f), h + 1.6f, z + w * 0.25f}, {0.6f, 1.6f, 0.6f});
    }
    paint(b, Door);
    b.quad({face - s * 0.04f, 0.f, z - 0.5f}, {face - s * 0.04f, 0.f, z + 0.5f}, {face - s * 0.04f, 2.1f, z + 0.5f},
           {face - s * 0.04f, 2.1f, z - 0.5f}, {-s, 0.f, 0.f});
    // Walls above 4.5 m get a second row of windows, centred 0.3 + 2.4 * 1.5 = 3.9 m up.
    const int floors = h > 4.5f ? 2 : 1;
    windowGrid(b, lit, {face, 0.f, z - w * 0.5f}, {0.f, 0.f, 1.f}, {-s, 0.f, 0.f}, w, floors, 2.4f, 0.3f, c, 0.6f);
}

void fence(MeshBuilder& b, float s, float x, float from, float to) {
    paint(b, FenceWood);
    // Far fences keep their two rails and lose the posts; nothing here is drawn by chance.
    if (!gFar)
        for (float z = from; z <= to; z += 2.5f) b.box({s * x, 0.5f, z}, {0.12f, 1.f, 0.12f});
    b.box({s * x, 0.85f, (from + to) * 0.5f}, {0.06f, 0.1f, to - from});
    b.box({s * x, 0.45f, (from + to) * 0.5f}, {0.06f, 0.1f, to - from});
}

void field(MeshBuilder& b, float s, float x0, float x1, float z0, float z1, Swatch sw) {
    paint(b, sw);
    // Lies 2 cm up, above the gravel at 1 cm and the land, which is placed below 0. The normal is
    // given outright because mirroring by s reverses the order of the corners.
    b.quad({s * x0, 0.02f, z0}, {s * x1, 0.02f, z0}, {s * x1, 0.02f, z1}, {s * x0, 0.02f, z1}, {0.f, 1.f, 0.f});
}

/// A roadside sign on two posts; faces oncoming drivers on its carriageway, so on the left
/// side the player sees its back.
void roadSign(MeshBuilder& b, float s, float x, float z, bool exit) {
    paint(b, PostGrey);
    b.box({s * (x - 1.3f), 1.6f, z}, {0.14f, 3.2f, 0.14f});
    b.box({s * (x + 1.3f), 1.6f, z}, {0.14f, 3.2f, 0.14f});
    // The player drives towards +z on the right side, so only signs there turn their front to the
    // player.
    const bool facingUs = s > 0.f;
    paint(b, facingUs ? (exit ? SignGreen : SignBlue) : SignBack);
    b.box({s * x, 3.4f, z}, {3.6f, 1.8f, 0.08f});
    if (!facingUs) return;
    paint(b, LineWhite);
    // The panel is 8 cm thick, so 5 cm from its middle puts the lettering 1 cm in front of it.
    const float f = z - 0.05f;
    auto bar = [&](float x0, float x1, float y0, float y1) {
        b.quad({s * x0, y0, f}, {s * x1, y0, f}, {s * x1, y1, f}, {s * x0, y1, f}, {0.f, 0.f, -1.f});
    };
    // Border, two lines of lettering and an arrow.
    bar(x - 1.7f, x + 1.7f, 4.22f, 4.26f);
    bar(x - 1.7f, x + 1.7f, 2.54f, 2.58f);
    bar(x - 1.2f, x + 0.9f, 3.65f, 3.85f);
    bar(x - 1.2f, x + 0.3f, 3.f, 3.2f);
    b.triangle({s * (x + 1.1f), 3.05f, f}, {s * (x + 1.5f), 3.45f, f}, {s * (x + 1.1f), 3.85f, f}, {s * x, 3.4f, z});
}

// ---- One side of a piece ----

enum class Land { Forest, Farm, Meadow, Warehouse, Town, Poplars };

// windows stays empty when no pane of the side is lit.
struct SideMeshes {
    MeshRef scenery;
    MeshRef windows;
};

// Builds one side of a piece, with sideSign -1 for the left and 1 for the right. Distances are
// written as positive metres from the road's centre and mirrored by s; z runs from the piece's
// start. One Chance serves the whole side, so each case must make the same draws whether gFar is
// set or not.
SideMeshes buildSide(int sideSign, Land land, std::uint64_t seed) {
    const float s = static_cast<float>(sideSign);
    const float L = highway::kPieceLength;
    Chance c(seed);
    MeshBuilder b("Scenery");
    MeshBuilder lit("Windows");
    // The verge: a gravel strip beside the kerb.
    paint(b, Gravel);
    b.quad({s * 10.2f, 0.01f, 0.f}, {s * 11.6f, 0.01f, 0.f}, {s * 11.6f, 0.01f, L}, {s * 10.2f, 0.01f, L},
           {0.f, 1.f, 0.f});
    switch (land) {
        case Land::Forest:
            for (int k = 0; k < 4; ++k)
                clump(b, s, c.range(16.f, 40.f), c.range(2.f, L - 2.f), 4 + c.below(4),
                      c.odds(0.6f) ? TreeKind::Conifer : TreeKind::Any, c);
            // A backdrop behind the nearer clumps, which are centred at most 40 m out.
            clump(b, s, c.range(45.f, 70.f), c.range(5.f, L - 5.f), 6, TreeKind::Conifer, c);
            break;
        case Land::Farm: {
            field(b, s, 15.f, 60.f, 0.f, L * 0.55f, c.odds(0.5f) ? FieldWheat : FieldPlough);
            field(b, s, 15.f, 60.f, L * 0.55f, L, c.odds(0.5f) ? FieldGreen : FieldPale);
            fence(b, s, 14.f, 0.5f, L - 0.5f);
            const float bx = c.range(65.f, 80.f), bz = c.range(8.f, L - 8.f);
            paint(b, WallBarn);
            b.box({s * bx, 3.5f, bz}, {12.f, 7.f, 18.f});
            paint(b, RoofDark);
            b.gable({s * bx, 7.f, bz}, {13.f, 0.f, 19.f}, 4.f);
            paint(b, WallWhite);
            // The barn's door: the wall is 6 m from its middle, and 6.05 sets the door 5 cm in
            // front.
            b.quad({s * (bx - 6.05f), 0.f, bz - 3.f}, {s * (bx - 6.05f), 0.f, bz + 3.f},
                   {s * (bx - 6.05f), 5.f, bz + 3.f}, {s * (bx - 6.05f), 5.f, bz - 3.f}, {-s, 0.f, 0.f});
            paint(b, Silo);
            b.prism({s * (bx + 2.f), 0.f, bz - 13.f}, 2.4f, 2.4f, 12.f, 10);
            paint(b, RoofGrey);
            b.prism({s * (bx + 2.f), 12.f, bz - 13.f}, 2.6f, 0.f, 1.8f, 10);
            house(b, lit, s, bx - 4.f, bz + 17.f, c);
            clump(b, s, bx + 10.f, bz + 4.f, 4, TreeKind::Broadleaf, c);
            break;
        }
        case Land::Meadow:
            for (int k = 0; k < 5; ++k)
                tree(b, {s * c.range(15.f, 60.f), 0.f, c.range(1.f, L - 1.f)}, TreeKind::Any, c);
            paint(b, Hedge);
            b.box({s * 13.5f, 0.6f, L * 0.5f}, {1.f, 1.2f, L});
            // The panel spans 2.5 to 4.3 m, so it shows above the 1.2 m hedge it stands in.
            if (c.odds(0.5f)) roadSign(b, s, 13.5f, c.range(8.f, L - 8.f), c.odds(0.6f));
            clump(b, s, c.range(40.f, 70.f), c.range(5.f, L - 5.f), 5, TreeKind::Broadleaf, c);
            break;
        case Land::Warehouse: {
            // With half of the 22 m depth taken off, the front stands 24 to 34 m from the road's
            // centre, and the car park is laid up to it.
            const float wx = c.range(35.f, 45.f), depth = 22.f, length = c.range(30.f, 38.f);
            paint(b, CarPark);
            field(b, s, 15.f, wx - depth * 0.5f, 2.f, L - 2.f, CarPark);
            paint(b, c.odds(0.5f) ? WallBlue : WallGrey);
            b.box({s * wx, 4.5f, L * 0.5f}, {depth, 9.f, length});
            paint(b, RoofGrey);
            b.box({s * wx, 9.15f, L * 0.5f}, {depth + 0.6f, 0.3f, length + 0.6f});
            const float face = s * (wx - depth * 0.5f);
            paint(b, SteelShade);
            for (int k = 0; k < 4; ++k) {
                // The last loading door ends 4 + 19.5 + 4 = 27.5 m along, inside even the shortest
                // 30 m wall. A fifth door would not fit there.
                const float z = L * 0.5f - length * 0.5f + 4.f + static_cast<float>(k) * 6.5f;
                b.quad({face - s * 0.04f, 0.f, z}, {face - s * 0.04f, 0.f, z + 4.f}, {face - s * 0.04f, 4.5f, z + 4.f},
                       {face - s * 0.04f, 4.5f, z}, {-s, 0.f, 0.f});
            }
            // A single row centred 6.2 + 1 = 7.2 m up, above the 4.5 m doors and below the 9 m
            // roof.
            windowGrid(b, lit, {face, 0.f, L * 0.5f - length * 0.5f}, {0.f, 0.f, 1.f}, {-s, 0.f, 0.f}, length, 1, 2.f,
                       6.2f, c, 0.8f);
            fence(b, s, 14.f, 0.5f, L - 0.5f);
            clump(b, s, wx + 20.f, c.range(5.f, L - 5.f), 5, TreeKind::Any, c);
            break;
        }
        case Land::Town: {
            paint(b, Hedge);
            b.box({s * 13.5f, 0.6f, L * 0.5f}, {1.f, 1.2f, L});
            // Houses stand 13 m apart and are at most 10 m wide, which leaves at least 3 m between
            // their walls.
            for (int k = 0; k < 3; ++k) house(b, lit, s, c.range(20.f, 26.f), 6.f + static_cast<float>(k) * 13.f, c);
            // Blocks of flats behind the houses.
            for (int k = 0; k < 2; ++k) {
                const float bx = c.range(42.f, 55.f), bz = 10.f + static_cast<float>(k) * 20.f;
                const float h = c.range(12.f, 22.f);
                paint(b, k == 0 ? WallCream : WallGrey);
                b.box({s * bx, h * 0.5f, bz}, {12.f, h, 12.f});
                paint(b, RoofDark);
                b.box({s * bx, h + 0.2f, bz}, {12.4f, 0.4f, 12.4f});
                // One storey fewer than the height allows, leaving bare wall below and above: 20 m
                // gives 6 - 1 = 5 rows, from 1.5 to 16.5 m.
                const int floors = static_cast<int>(h / 3.f) - 1;
                windowGrid(b, lit, {s * (bx - 6.f), 0.f, bz - 6.f}, {0.f, 0.f, 1.f}, {-s, 0.f, 0.f}, 12.f, floors, 3.f,
                           1.5f, c, 0.55f);
                // The wall facing -z gets windows too, as it is the one a player driving towards
                // +z sees ahead.
                windowGrid(b, lit, {s * (bx - 6.f), 0.f, bz - 6.f}, {s, 0.f, 0.f}, {0.f, 0.f, -1.f}, 12.f, floors, 3.f,
                           1.5f, c, 0.55f);
            }
            // The trees fill the strip between the houses, whose walls reach at most 30 m out, and
            // the flats, which begin at 36 m.
            for (int k = 0; k < 4; ++k)
                tree(b, {s * c.range(30.f, 36.f), 0.f, c.range(2.f, L - 2.f)}, TreeKind::Broadleaf, c);
            break;
        }
        case Land::Poplars:
            field(b, s, 16.f, 70.f, 0.f, L, c.odds(0.5f) ? FieldPale : FieldGreen);
            // Trunks at 2, 7 and so on to 37 m: with 40 m pieces the next piece's first tree falls
            // at 42, so the row keeps its 5 m step across the joint.
            for (float z = 2.f; z < L; z += 5.f)
                poplar(b, {s * 15.f, 0.f, z + c.range(-0.4f, 0.4f)}, c.range(1.f, 1.3f), c);
            clump(b, s, c.range(60.f, 80.f), c.range(5.f, L - 5.f), 6, TreeKind::Conifer, c);
            break;
    }
    SideMeshes out;
    out.scenery = b.build();
    // Without a lit pane the mesh is left unset, and the piece's window renderer then has nothing
    // to draw.
    if (!lit.empty()) out.windows = lit.build();
    return out;
}

// Runs buildSide twice with the same seed so that swapping the meshes does not move anything. The
// far windows are dropped: the near ones serve at both distances. gFar is put back to false so
// that later parts are built in full.
SideDressing dressSide(int sideSign, Land land, std::uint64_t seed) {
    SideDressing out;
    gFar = false;
    SideMeshes near = buildSide(sideSign, land, seed);
    gFar = true;
    SideMeshes far = buildSide(sideSign, land, seed);
    gFar = false;
    out.scenery = near.scenery;
    out.windows = near.windows;
    out.farScenery = far.scenery;
    return out;
}

// ---- The road itself ----

MeshRef buildAsphalt() {
    using namespace highway;
    MeshBuilder b("Asphalt");
    const float L = kPieceLength;
    // Texture repeats per piece: 40 m over 20 m is 2. It has to be a whole number, or the surface
    // would jump at each joint between pieces.
    const float v1 = L / kAsphaltLength;
    auto strip = [&](float x0, float x1, float u0, float u1, float vOffset) {
        b.quad({x0, 0.f, 0.f}, {x1, 0.f, 0.f}, {x1, 0.f, L}, {x0, 0.f, L}, {0.f, 1.f, 0.f}, {u0, vOffset},
               {u1, vOffset}, {u1, vOffset + v1}, {u0, vOffset + v1});
    };
    // Each lane its own stretch of the texture, so the patches do not line up across the road.
    strip(-kMedianHalfWidth, kMedianHalfWidth, 0.38f, 0.42f, 0.13f);
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        for (int lane = 0; lane < kLanesPerSide; ++lane) {
            const float a = kMedianHalfWidth + kLaneWidth * static_cast<float>(lane);
            // The third lane on the right starts at 0.58 + 0.57 = 1.15. Going past 1 is fine as
            // the surface relies on the texture repeating along v.
            const float offset = 0.29f * static_cast<float>(lane) + (side > 0 ? 0.57f : 0.f);
            strip(s * a, s * (a + kLaneWidth), 0.f, 1.f, offset);
        }
        const float edge = kRoadHalfWidth;
        // The shoulder uses a narrow band of u beyond the worn wheel tracks. It runs 10 cm past
        // the rail's face, under the kerb, which begins 5 cm before that face, so no gap shows.
        strip(s * edge, s * (kBarrierX - kBarrierThickness * 0.5f + 0.1f), 0.9f, 0.97f, 0.4f);
    }
    return b.build();
}

// lampSide is 0 for the left and 1 for the right. RoadGenerator takes the mesh by index % 2 and
// adds the glowing heads by the same parity, so the two must change together.
MeshRef buildFurniture(int lampSide) {
    using namespace highway;
    const float L = kPieceLength;
    MeshBuilder b("Road furniture");
    const Vec3 up(0.f, 1.f, 0.f);
    auto line = [&](float x, float width, float z0, float z1) {
        // Markings lie 1.5 cm above the asphalt at 0, so the two do not flicker; x is the middle
        // of the line.
        b.quad({x - width * 0.5f, 0.015f, z0}, {x + width * 0.5f, 0.015f, z0}, {x + width * 0.5f, 0.015f, z1},
               {x - width * 0.5f, 0.015f, z1}, up);
    };
    paint(b, LineYellow);
    line(-kMedianHalfWidth + 0.1f, 0.15f, 0.f, L);
    line(kMedianHalfWidth - 0.1f, 0.15f, 0.f, L);
    // Hatching between the median's lines, so a player sees at once that it is no lane: a hit
    // puts the vehicle back there, and no traffic drives on it.
    const float hatchLeft = -kMedianHalfWidth + 0.3f, hatchRight = kMedianHalfWidth - 0.3f;
    // Bars start at 1, 6 and so on to 36 m, so on 40 m pieces the 5 m step carries on into the
    // next piece.
    for (float z = 1.f; z + 2.5f < L; z += 5.f)
        b.quad({hatchLeft, 0.015f, z}, {hatchRight, 0.015f, z + 1.6f}, {hatchRight, 0.015f, z + 2.1f},
               {hatchLeft, 0.015f, z + 0.5f}, up);
    paint(b, LineWhite);
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        // Starts at 1 because the inner edge of the first lane already has the yellow line; three
        // lanes would get two dividers.
        for (int divider = 1; divider < kLanesPerSide; ++divider) {
            const float x = s * (kMedianHalfWidth + static_cast<float>(divider) * kLaneWidth);
            // Dashes of 3 m every 10 m: four of them fill a 40 m piece and run on evenly in the
            // next. Another piece length would need another count.
            for (int dash = 0; dash < 4; ++dash)
                line(x, 0.12f, 1.f + 10.f * static_cast<float>(dash), 4.f + 10.f * static_cast<float>(dash));
        }
        line(s * (kRoadHalfWidth - 0.2f), 0.15f, 0.f, L);
    }
    const float railFace = kBarrierX - kBarrierThickness * 0.5f;  // where the collider stops a car
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        // The kerb the rail stands on.
        paint(b, Concrete);
        b.box({s * (railFace + 0.3f), 0.06f, L * 0.5f}, {0.7f, 0.12f, L});
        // A steel beam in two ribs on posts every four metres: a rail, not a wall.
        paint(b, Steel);
        // The beam is 8 cm thick and centred 4 cm behind the rail's face, so its front lies
        // exactly where the collider stops a car.
        b.box({s * (railFace + 0.04f), 0.71f, L * 0.5f}, {0.08f, 0.18f, L});
        paint(b, SteelShade);
        b.box({s * (railFace + 0.05f), 0.53f, L * 0.5f}, {0.08f, 0.16f, L});
        b.box({s * (railFace + 0.08f), 0.62f, L * 0.5f}, {0.04f, 0.04f, L});
        paint(b, PostGrey);
        for (float z = 2.f; z < L; z += 4.f) b.box({s * (railFace + 0.2f), 0.45f, z}, {0.16f, 0.9f, 0.12f});
        if ((side < 0 ? 0 : 1) == lampSide) {
            const float postX = s * (kBarrierX + 1.f);
            const float half = L * 0.5f;
            paint(b, Concrete);
            b.box({postX, 0.2f, half}, {0.6f, 0.4f, 0.6f});
            paint(b, PostGrey);
            b.prism({postX, 0.f, half}, 0.17f, 0.11f, 8.f, 8);
            b.box({postX - s * 1.2f, 8.f, half}, {2.4f, 0.18f, 0.22f});
            // The lamp's housing hangs 2.2 m in from the post, the same offset RoadGenerator uses
            // for the glowing head just beneath it. Move both or the light leaves its lamp.
            b.box({postX - s * 2.2f, 7.98f, half}, {0.8f, 0.16f, 0.45f});
        }
    }
    return b.build();
}

// Spans both carriageways 8 m into the piece. Kind 0 has one wide panel over the player's side;
// any other value gives two narrower ones.
MeshRef buildGantry(int kind) {
    using namespace highway;
    MeshBuilder b("Sign gantry");
    const float z = 8.f;
    const float legX = kBarrierX + 1.6f;
    paint(b, Steel);
    for (float s : {-1.f, 1.f}) {
        b.box({s * legX, 3.8f, z - 0.4f}, {0.35f, 7.6f, 0.35f});
        b.box({s * legX, 3.8f, z + 0.4f}, {0.35f, 7.6f, 0.35f});
        paint(b, Concrete);
        b.box({s * legX, 0.2f, z}, {1.f, 0.4f, 1.6f});
        paint(b, Steel);
    }
    b.box({0.f, 7.5f, z}, {2.f * legX + 0.4f, 0.3f, 1.0f});
    b.box({0.f, 6.2f, z}, {2.f * legX + 0.4f, 0.2f, 0.8f});
    paint(b, SteelShade);
    for (float x = -legX + 1.f; x < legX; x += 2.f) b.box({x, 6.85f, z}, {0.12f, 1.1f, 0.12f}, 0.f);
    auto face = [&](float x0, float x1, float y0, float y1) {
        // The panel's front is at z - 0.6, so the lettering sits 2 cm before it.
        const float f = z - 0.62f;
        b.quad({x0, y0, f}, {x1, y0, f}, {x1, y1, f}, {x0, y1, f}, {0.f, 0.f, -1.f});
    };
    // The panels over the player's carriageway face the player; the other carriageway's show
    // their backs.
    const float pz = z - 0.55f;
    paint(b, SignBack);
    b.box({-5.f, 6.9f, z + 0.55f}, {7.f, 2.6f, 0.1f});
    if (kind == 0) {
        paint(b, SignGreen);
        b.box({4.8f, 6.9f, pz}, {8.4f, 2.8f, 0.1f});
        paint(b, LineWhite);
        face(0.75f, 8.85f, 8.18f, 8.22f);
        face(0.75f, 8.85f, 5.58f, 5.62f);
        face(1.4f, 5.8f, 7.5f, 7.8f);
        face(1.4f, 4.4f, 6.9f, 7.2f);
        face(6.4f, 8.f, 6.9f, 7.2f);
        for (int lane = 3; lane < kLaneCount; ++lane) {
            const float x = laneCentre(lane);
            b.triangle({x - 0.35f, 6.3f, z - 0.62f}, {x + 0.35f, 6.3f, z - 0.62f}, {x, 5.8f, z - 0.62f}, {x, 6.f, z});
            face(x - 0.08f, x + 0.08f, 6.3f, 6.7f);
        }
    } else {
        paint(b, SignBlue);
        b.box({2.6f, 6.9f, pz}, {4.2f, 2.8f, 0.1f});
        paint(b, SignGreen);
        b.box({7.4f, 6.9f, pz}, {4.2f, 2.8f, 0.1f});
        paint(b, LineWhite);
        face(0.9f, 4.2f, 7.5f, 7.8f);
        face(0.9f, 3.6f, 6.9f, 7.2f);
        face(5.8f, 8.8f, 7.6f, 7.9f);
        face(5.8f, 7.6f, 7.0f, 7.3f);
        // The exit arrow, up and to the right.
        b.triangle({8.9f, 6.6f, z - 0.62f}, {8.2f, 6.6f, z - 0.62f}, {8.9f, 5.9f, z - 0.62f}, {8.f, 6.f, z});
        face(6.8f, 7.1f, 5.7f, 6.3f);
    }
    return b.build();
}

MeshRef buildLand(float size, float tile) {
    // In cells, not one quad: the low quality fogs per vertex, and one quad's far corners
    // would fog all of it.
    constexpr int kCells = 24;
    MeshBuilder b("Land");
    // The mesh is centred on its origin, so the land reaches equally far on all sides of where it
    // is placed; 1400 m in 24 cells makes each about 58 m wide.
    const float h = size * 0.5f, cell = size / static_cast<float>(kCells);
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const float x0 = -h + cell * static_cast<float>(i), z0 = -h + cell * static_cast<float>(j);
            const float x1 = x0 + cell, z1 = z0 + cell;
            // Texture coordinates are metres over the tile, so moving the mesh by whole tiles
            // leaves the grass looking still.
            b.quad({x0, 0.f, z0}, {x1, 0.f, z0}, {x1, 0.f, z1}, {x0, 0.f, z1}, {0.f, 1.f, 0.f}, {x0 / tile, z0 / tile},
                   {x1 / tile, z0 / tile}, {x1 / tile, z1 / tile}, {x0 / tile, z1 / tile});
        }
    return b.build();
}

// Fills the whole art once. The palette's texture has to be set before the scenery material
// borrows it, and the order of the furniture and gantry meshes is the index RoadGenerator looks
// them up by.
RoadsideArt makeArt() {
    RoadsideArt a;
    a.asphaltMaterial = MaterialLibrary::shared("Road/Asphalt", colors::white);
    a.asphaltMaterial->setTexture(asphaltTexture());
    a.asphaltMaterial->setRenderQueue(1);
    a.paletteMaterial = MaterialLibrary::shared("Road/Palette", colors::white);
    a.paletteMaterial->setTexture(makePalette("Roadside palette", kSwatches));
    a.sceneryMaterial = MaterialLibrary::shared("Road/Scenery", colors::white);
    // Shares the palette's texture but is a material of its own, since lighting per vertex is
    // switched on for the scenery and not for the road furniture.
    a.sceneryMaterial->setTexture(a.paletteMaterial->texture());
    a.sceneryMaterial->setLitPerVertex(true);
    a.windowMaterial = MaterialLibrary::shared("Road/Windows", kWindowDay);
    a.windowMaterial->setLitPerVertex(true);
    a.landMaterial = MaterialLibrary::shared("Road/Land", colors::white);
    a.landMaterial->setTexture(grassTexture());
    a.landMaterial->setRenderQueue(2);
    a.landMaterial->setLitPerVertex(true);
    a.asphalt = buildAsphalt();
    a.furniture = {buildFurniture(0), buildFurniture(1)};
    a.gantries = {buildGantry(0), buildGantry(1)};
    // Forests and farms most of the way, a warehouse or a town now and then.
    static constexpr Land kLands[] = {Land::Forest, Land::Farm,   Land::Meadow, Land::Forest,    Land::Poplars,
                                      Land::Farm,   Land::Meadow, Land::Forest, Land::Warehouse, Land::Meadow,
                                      Land::Forest, Land::Town,   Land::Farm,   Land::Poplars};
    // Each land uses two seeds: the first gets 11 on the left and 12 * 7 = 84 on the right, the
    // next 13 and 98. So the sides are not mirror images, and a land listed again is laid out
    // anew.
    std::uint64_t seed = 11;
    for (Land land : kLands) {
        a.left.push_back(dressSide(-1, land, seed++));
        a.right.push_back(dressSide(1, land, seed++ * 7));
    }
    a.landSize = 1400.f;
    a.landTile = 8.f;
    a.land = buildLand(a.landSize, a.landTile);
    return a;
}

}  // namespace

// Made on the first call and shared after that, while makeAsphaltTexture makes a new texture at
// each call.
TextureRef asphaltTexture() {
    static const TextureRef made = makeAsphaltTexture();
    return made;
}

TextureRef grassTexture() {
    static const TextureRef made = makeGrassTexture();
    return made;
}

// Each texel starts as a grey that noise, wear and oil nudge up or down. Patches then replace that
// grey, and cracks replace both, so the order of the steps decides what lies on top.
TextureRef makeAsphaltTexture() {
    auto t = std::make_shared<Texture>("Asphalt", kAsphaltWidth, kAsphaltHeight, TextureFilter::Smooth);
    for (int y = 0; y < kAsphaltHeight; ++y) {
        const float v = static_cast<float>(y) / kAsphaltHeight;
        for (int x = 0; x < kAsphaltWidth; ++x) {
            const float u = static_cast<float>(x) / kAsphaltWidth;
            // The scale on each axis equals its period, so the noise meets itself at the edges and
            // the texture repeats without a seam.
            const float blotch = valueNoise(u * 6.f, v * 40.f, 6, 40, 3u);
            // 64 cells over 3 m and 427 over 20 m are both about 21 a metre, which keeps the grain
            // square on the road.
            const float grain = valueNoise(u * 64.f, v * 427.f, 64, 427, 5u);
            const float stone = hashUnit(x, y, 7u);
            float g = 0.25f + (blotch - 0.5f) * 0.06f;
            // Worn wheel tracks: darker and smoother where the tyres run.
            const float track = std::min(std::abs(u - 0.25f), std::abs(u - 0.75f));
            // Fully worn within 0.04 of a track's middle, fading out at 0.1: at 0.07 it is 0.5.
            const float worn = std::clamp((0.1f - track) / 0.06f, 0.f, 1.f);
            g -= 0.03f * worn;
            g += (grain - 0.5f) * 0.05f * (1.f - 0.5f * worn);
            // The brightest 7 in 100 texels become pale stones, fading out in the wheel tracks;
            // the darkest 4 in 100 become pits everywhere.
            if (stone > 0.93f) g += 0.06f * (1.f - worn);
            if (stone < 0.04f) g -= 0.04f;
            // Oil down the middle of the lane.
            g -= 0.025f * std::clamp((0.06f - std::abs(u - 0.5f)) / 0.04f, 0.f, 1.f) *
                 valueNoise(u * 8.f, v * 80.f, 8, 80, 9u);
            for (const Patch& p : kPatches) {
                if (u < p.u0 || u > p.u1 || v < p.v0 || v > p.v1) continue;
                // The distance to the nearest edge in lane widths. v covers 20 m and u only 3 m,
                // so v is scaled by 20 / 3 = 6.67, and the dark rim of 0.008 is 2.4 cm wide on all
                // four sides.
                const float edge = std::min({u - p.u0, p.u1 - u, (v - p.v0) * 6.67f, (p.v1 - v) * 6.67f});
                g = edge < 0.008f ? 0.15f : 0.205f + (grain - 0.5f) * 0.03f;
            }
            // Sealed cracks, thin and wandering.
            const float crackU = 0.12f + 0.025f * std::sin(v * 90.f) + 0.01f * std::sin(v * 31.f);
            // Runs along the lane for 0.14 * 20 = 2.8 m and reaches 0.005 * 3 m = 1.5 cm to either
            // side of its line.
            if (v > 0.33f && v < 0.47f && std::abs(u - crackU) < 0.005f) g = 0.14f;
            const float crackV = 0.7f + 0.004f * std::sin(u * 50.f);
            if (u > 0.55f && u < 0.95f && std::abs(v - crackV) < 0.0015f) g = 0.14f;
            t->set(x, y, {g * 0.97f, g * 0.98f, g * 1.03f, 1.f});
        }
    }
    return t;
}

TextureRef makeGrassTexture() {
    constexpr int n = 128;
    auto t = std::make_shared<Texture>("Grass", n, n, TextureFilter::Smooth);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            // Four broad cells across the tile, repeating after four, so neighbouring tiles join.
            const float big = valueNoise(u * 4.f, v * 4.f, 4, 4, 21u);
            const float mid = valueNoise(u * 16.f, v * 16.f, 16, 16, 23u);
            const float fine = hashUnit(x, y, 29u);
            // Dry grass starts where the broad noise passes 0.55 and is complete at about 0.88.
            const float dry = std::clamp((big - 0.55f) * 3.f, 0.f, 1.f);
            Vec3 c = glm::mix(Vec3(0.27f, 0.45f, 0.19f), Vec3(0.45f, 0.5f, 0.24f), dry);
            // Brightness stays between 0.83 and 1.13 of the mixed colour.
            c *= 0.88f + 0.2f * mid + 0.1f * (fine - 0.5f);
            t->set(x, y, Rgba(c, 1.f));
        }
    return t;
}

// The first call builds all of it, which is a good deal of work; RoadGenerator makes that call in
// awake, before the run. Later calls return the same object.
const RoadsideArt& art() {
    static const RoadsideArt built = makeArt();
    return built;
}

// Changes the one window material that the pieces share, so all windows switch together. The
// setting lasts until the next call, so a day run has to call this with false as well.
void setNight(bool night) {
    const RoadsideArt& a = art();
    a.windowMaterial->setColor(night ? rgba(0.3f, 0.24f, 0.14f) : kWindowDay);
    a.windowMaterial->setEmissionColor(night ? kWindowNight * 0.85f : colors::black);
}

// The choice depends only on slot, side and count. Negative slots wrap in the cast and are fine,
// and the side is mixed in so that left and right choose separately. With no dressings it returns
// 0, so the caller must not index an empty list.
int dressingFor(std::int64_t slot, int side, int count) {
    if (count <= 0) return 0;
    const std::uint32_t h =
        mix32(static_cast<std::uint32_t>(slot) * 2654435761u + static_cast<std::uint32_t>(side) * 40503u + 17u);
    return static_cast<int>(h % static_cast<std::uint32_t>(count));
}

// Returns -1 for no gantry, both on most slots and when there are no kinds to choose from.
int gantryFor(std::int64_t slot, int count) {
    if (count <= 0) return -1;
    const std::uint32_t h = mix32(static_cast<std::uint32_t>(slot) * 374761393u + 99u);
    // About one piece in nine: a gantry every few hundred metres.
    if (h % 9u != 0u) return -1;
    // The kind comes from the bits above the lowest eight: a hash of 2304 divides by 9, and 2304
    // >> 8 = 9 gives kind 1 of 2.
    return static_cast<int>((h >> 8) % static_cast<std::uint32_t>(count));
}

}  // namespace bl::roadside
