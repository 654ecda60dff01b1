# Sourced: what a program's output (FILE) says about its run. The rerun
# wrapper and the system tests' check of the client's end read it alike.
#   tracer_crashed FILE   the leak checker's own tracer crashed while it
#                         stopped the threads at exit: that run checked no leak
#   found_failure FILE    a case failed (GoogleTest's "[  FAILED  ]", a system
#                         test's "FAIL:"), a leak was found or a sanitizer
#                         reported an error
tracer_crashed() {
  grep -q '^Tracer caught signal' "$1" && grep -q 'LeakSanitizer has encountered a fatal error' "$1"
}

found_failure() {
  grep -q -e '^\[  FAILED  \]' -e '^FAIL:' -e 'ERROR: LeakSanitizer: detected memory leaks' \
    -e 'ERROR: AddressSanitizer' -e 'runtime error:' "$1"
}
