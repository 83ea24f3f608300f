#!/usr/bin/env bash
# How ctest starts a cross-built test program: under Wine, with the settings of wine_env.sh.
#
# A program that Wine's loader could not start (status 0xc0000135, which reaches Linux as 53: a
# library not found or not mapped) never ran a test. On a busy machine one start of one program
# once ended the way such a start ends here (in 0.03 s, nothing printed) while every other start
# went well; so a program the loader could not start is started once more, saying so. A library
# that is really missing fails both times, and the loader now names it.
wine "$@"
status=$?
if ((status == 53)); then
  echo "run_under_wine: $1 did not start (Wine's loader, status 0xc0000135); starting it once more" >&2
  wine "$@"
  status=$?
fi
exit "$status"
