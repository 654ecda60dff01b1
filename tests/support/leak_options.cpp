// The leak check's options of every test program, so that one run by hand
// checks as CTest runs it (its environment says the same in LSAN_OPTIONS):
// whole stacks, and the libraries' own leaks that tests/lsan.supp names.

extern "C" const char* __lsan_default_options() {
  return "fast_unwind_on_malloc=0:suppressions=" ORLUNE_LSAN_SUPPRESSIONS;
}
