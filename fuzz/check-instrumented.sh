#!/usr/bin/env bash
# The JPEG fuzzer carries libjpeg itself, instrumented: no libjpeg among its shared libraries, and libjpeg's
# entropy decoder (jdhuff.c) calls AddressSanitizer's checks and traces for libFuzzer (its coverage
# counters have no symbol of their own; the stack-depth tracing that comes with them has).
# usage: check-instrumented.sh <fuzz_jpeg>
set -uo pipefail
exe=$1
status=0
needed=$(readelf --dynamic --wide "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if grep -q '^libjpeg' <<<"$needed"; then
    echo "FAIL: links the system's shared libjpeg ($(grep '^libjpeg' <<<"$needed" | tr '\n' ' '))"
    status=1
fi
code=$(objdump -d --no-show-raw-insn "$exe" --disassemble=decode_mcu)
if grep -q '<__asan_report_' <<<"$code"; then
    echo "ok: libjpeg's decode_mcu is checked by AddressSanitizer"
else
    echo "FAIL: libjpeg's decode_mcu is not in the executable, or not built with AddressSanitizer"
    status=1
fi
if grep -q '__sancov_lowest_stack' <<<"$code"; then
    echo "ok: libjpeg's decode_mcu counts coverage for libFuzzer"
else
    echo "FAIL: libjpeg's decode_mcu has no coverage counters: the fuzzer cannot see inside libjpeg"
    status=1
fi
exit $status
