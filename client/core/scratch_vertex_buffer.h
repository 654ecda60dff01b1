#pragma once
// The one process-wide scratch array of interleaved vertices (T2F_N3F_V3F:
// u, v, nx, ny, nz, x, y, z) that the drawing passes of a frame share; no
// pass may keep data in it for the next.

#include <cstddef>

constexpr std::size_t kScratchVertexFloats = 8;
constexpr std::size_t kScratchVertexBytes = kScratchVertexFloats * sizeof(float);
constexpr std::size_t kScratchVertexBufferBytes = 65280;
constexpr std::size_t kScratchVertexCount = kScratchVertexBufferBytes / kScratchVertexBytes;  // 2,040
static_assert(kScratchVertexCount == 2040);

extern float gScratchVertexBuffer[kScratchVertexCount * kScratchVertexFloats];
