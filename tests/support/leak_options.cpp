// The leak check's options of every test program, so that one run by hand
// checks as CTest runs it (its environment says the same in LSAN_OPTIONS):
// whole stacks, the libraries' own leaks that tests/lsan.supp names, and no
// bookkeeping of dynamic TLS blocks (see ORLUNE_LSAN_OPTIONS).

extern "C" const char* __lsan_default_options() {
  return "fast_unwind_on_malloc=0:intercept_tls_get_addr=0:suppressions=" ORLUNE_LSAN_SUPPRESSIONS;
}
