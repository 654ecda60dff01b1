#pragma once
// The socket service (platform/async_socket.h) stood in for fuzz targets:
// sockets are numbers, connects succeed, sends are taken whole, and
// receives hand out the bytes a target queued, in the piece sizes it chose.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

// What the next receives on any socket return: `bytes`, at most
// `pieces[i]` bytes on the i-th receive (0 or past the list: all that is
// left); then would-block.
void SetSocketInput(std::vector<std::uint8_t> bytes, std::vector<std::size_t> pieces);
// Bytes sent since the last SetSocketInput.
std::size_t SocketBytesSent();

}  // namespace fuzz
