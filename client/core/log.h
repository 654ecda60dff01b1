#pragma once
// The log of failures that are not fatal: a device that does not open, a
// file that cannot be used, a GL error after a frame, a server's record
// that names nothing the client knows. One line each, "[where] what", on
// the platform's debug output (ORLUNE_LOG=off silences it). A line never
// holds an account, a password or a message's body: name the record by
// its id, index or handle.

namespace gLog {

void Failure(const char* where, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace gLog
