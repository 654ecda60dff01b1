#!/usr/bin/env bash
# The rerun wrapper runs a program again only after the leak checker's
# tracer crashed, and lets every other result stand.
set -u
wrapper=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A program that fails its first `fails` runs with `text`, then passes.
program() {
  local fails=$1 text=$2
  cat >"$work/program" <<SCRIPT
#!/usr/bin/env bash
runs=\$(( \$(cat "$work/runs" 2>/dev/null || echo 0) + 1 ))
echo "\$runs" >"$work/runs"
if [ "\$runs" -le $fails ]; then printf '%b\n' "$text"; exit 23; fi
exit 0
SCRIPT
  chmod +x "$work/program"
  rm -f "$work/runs"
}

expect() {
  local name=$1 status=$2 runs=$3
  "$wrapper" "$work/program" >/dev/null 2>&1
  local got=$? ran
  ran=$(cat "$work/runs")
  if [ "$got" -ne "$status" ] || [ "$ran" -ne "$runs" ]; then
    echo "FAIL $name: status $got (want $status), runs $ran (want $runs)"
    failures=$((failures + 1))
  fi
}

crash='Tracer caught signal 11: addr=0x8148\n==1==LeakSanitizer has encountered a fatal error.'
program 1 "$crash"
expect "a tracer crash runs again and its pass counts" 0 2
program 2 "$crash"
expect "a second tracer crash runs a third time" 0 3
program 3 "$crash"
expect "a third tracer crash fails" 23 3
program 1 "the client's log\n$crash"
expect "a system test's client whose tracer crashed runs again" 0 2
program 0 ''
expect "a pass runs once" 0 1

# Each failure fails at once, alone and beside a tracer crash.
while IFS='|' read -r name failure; do
  program 1 "$failure"
  expect "$name runs once" 23 1
  program 1 "$failure\n$crash"
  expect "$name beside a tracer crash runs once" 23 1
done << 'FAILURES'
a failed case|[  FAILED  ] Suite.Case (12 ms)
a system test's failure|FAIL: no "login-1 connected" in servers.log within 60 s
a leak found|==1==ERROR: LeakSanitizer: detected memory leaks
an undefined behaviour|x.cpp:3:5: runtime error: signed integer overflow
FAILURES

[ "$failures" -eq 0 ] && echo "rerun_after_tracer_crash: all cases pass"
exit "$failures"
