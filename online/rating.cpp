/*
 * Gives the two buttons operations to call, both with empty bodies.
 */
#include "online/rating.h"

#include "platform/engine/operations.h"

namespace bl {

Rating::~Rating() = default;

void Rating::Rate() {}
void Rating::MoreGames() {}

BL_OPERATION(Rating, Rate);
BL_OPERATION(Rating, MoreGames);

}  // namespace bl
