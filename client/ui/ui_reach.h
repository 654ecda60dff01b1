#pragma once
// Whether a character of a shop or a bank is still within reach of the
// player's own character.

class gCharInst;

namespace gUIReach {

// True when both exist and the squared distance in all three coordinates
// (world units) is at most `limitSq`.
bool Within(const gCharInst* other, float limitSq);

}  // namespace gUIReach
