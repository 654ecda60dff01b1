// The leak check's options of every test program, so that one run by hand
// checks as CTest runs it: the build's ORLUNE_LSAN_OPTIONS, which CTest also
// puts in LSAN_OPTIONS for the programs a test starts.

extern "C" const char* __lsan_default_options() { return ORLUNE_LSAN_OPTIONS; }
