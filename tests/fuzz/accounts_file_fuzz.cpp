// The local servers' accounts file reader on any text, with the lookups and
// character changes the sessions make.

#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "tools/local_servers/accounts.h"

// Writes one seed text that mixes entries with odd ones, then walks each parsed book from its
// groups to their servers, looking up, adding and deleting characters on the way.
void fuzz::WriteSeeds(const std::string& dir) {
  const std::string text =
      "# accounts\naccount tester test1234 1\ngroup 1 1 Main group\nserver 1 101 20 1 0 Field\n"
      "character tester 101 1 2 Hero\ncharacter tester 101 9 2 Bad\nserver 9 1 1 1 1\n";
  WriteSeed(dir, "accounts.txt", Bytes(text.begin(), text.end()));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The view carries the length because the input has no terminating zero. The empty callback
  // drops the strings that Parse reports.
  local_servers::AccountBook book = local_servers::AccountBook::Parse(
      std::string_view(reinterpret_cast<const char*>(data), size), [](const std::string&) {});
  for (const local_servers::Group& g : book.Groups()) {
    // The server pointers stay in use while characters are added and deleted, so those edits must
    // leave the servers where they are.
    for (const local_servers::Server* s : book.ServersOf(g.id)) {
      (void)book.ServerIndex(s->id);
      (void)book.CharactersOf("tester", s->id);
      (void)book.AddCharacter("tester", s->id, 2, "New", 1);
      (void)book.DeleteCharacter("tester", s->id, "Hero");
    }
  }
  return 0;
}
