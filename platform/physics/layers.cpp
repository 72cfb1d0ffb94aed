/*
 * Keeps one process-wide table with a 32-bit row per layer, where bit b of row a says that a and b
 * collide. Edits raise a version number that PhysicsWorld compares with its own copy to know when
 * to refilter.
 */
#include "platform/physics/layers.h"

#include <array>

#include "platform/engine/log.h"

namespace bl {
namespace {

struct Matrix {
    std::array<LayerMask, 32> rows;
    std::uint64_t version = 1;
    Matrix() { rows.fill(kAllLayers); }
};

Matrix& matrix() {
    static Matrix m;
    return m;
}

bool validLayer(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

void CollisionLayers::setCollides(int a, int b, bool collide) {
    if (!validLayer(a) || !validLayer(b)) {
        log::warning("Collision layers " + std::to_string(a) + " and " + std::to_string(b) +
                     " are not both within 0 to 31; the matrix is unchanged");
        return;
    }
    // Both rows change together to keep the matrix symmetric: for layers 3 and 5, bit 5 of row 3
    // and bit 3 of row 5.
    Matrix& m = matrix();
    if (collide) {
        m.rows[a] |= layerBit(b);
        m.rows[b] |= layerBit(a);
    } else {
        m.rows[a] &= ~layerBit(b);
        m.rows[b] &= ~layerBit(a);
    }
    ++m.version;
}

bool CollisionLayers::collides(int a, int b) {
    return validLayer(a) && validLayer(b) && (matrix().rows[a] & layerBit(b));
}

LayerMask CollisionLayers::maskOf(int layer) { return validLayer(layer) ? matrix().rows[layer] : 0u; }

void CollisionLayers::reset() {
    Matrix& m = matrix();
    m.rows.fill(kAllLayers);
    ++m.version;
}

std::uint64_t CollisionLayers::version() { return matrix().version; }

}  // namespace bl
