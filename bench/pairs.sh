# Sourced by the benchmark scripts: a program and its baseline measured in alternating pairs, and the
# table of medians, extremes and pair-by-pair ratios of firstframe's lines.
#   bench_pairs MEASURE PROGRAM BASELINE PAIRS WORK
#       runs "MEASURE EXECUTABLE" once for each unmeasured (warming the caches), then PAIRS times for
#       both, the order flipping every pair; MEASURE prints one firstframe line and writes its messages to
#       WORK/stderr.log. Lines go to WORK/program and WORK/baseline; a pair with a failed run is dropped
#       and counted in bench_dropped.
#   bench_row TITLE KEY SCALE WORK  one table row: the key's values divided by SCALE, program, baseline, ratio
#   bench_show_errors WORK          the last messages of the tool and the programs

bench_dropped=0

bench_show_errors() {
    echo "The tool's and the programs' messages:" >&2
    tail -n 20 "$1/stderr.log" >&2
}

bench_pairs() {
    local measure=$1 program=$2 baseline=$3 pairs=$4 work=$5 executable i a b
    : >"$work/program"
    : >"$work/baseline"
    for executable in "$program" "$baseline"; do
        if ! "$measure" "$executable" >/dev/null; then
            echo "Cannot measure $executable." >&2
            bench_show_errors "$work"
            return 1
        fi
    done
    bench_dropped=0
    for ((i = 1; i <= pairs; i++)); do
        # The order flips every pair, so that neither side always runs on the other's heels.
        if ((i % 2)); then
            a=$("$measure" "$program") || a=
            b=$("$measure" "$baseline") || b=
        else
            b=$("$measure" "$baseline") || b=
            a=$("$measure" "$program") || a=
        fi
        if [[ -z $a || -z $b ]]; then
            bench_dropped=$((bench_dropped + 1))
            continue
        fi
        echo "$a" >>"$work/program"
        echo "$b" >>"$work/baseline"
        [[ -t 2 ]] && printf '\rpair %d of %d' "$i" "$pairs" >&2
    done
    [[ -t 2 ]] && printf '\r\033[K' >&2
    if [[ ! -s $work/program ]]; then
        echo "Every run failed." >&2
        bench_show_errors "$work"
        return 1
    fi
    ((bench_dropped)) && bench_show_errors "$work"
    return 0
}

# The values of one key, one line per run.
bench_field() { awk -v key="$1" '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }' "$2"; }

# Median, minimum and maximum of a column of numbers.
bench_stats() {
    sort -g | awk '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%.2f | %.2f | %.2f", m, v[1], v[NR] }'
}

bench_row() {
    local title=$1 key=$2 scale=$3 work=$4
    bench_field "$key" "$work/program" | awk -v s="$scale" '{ print $1 / s }' >"$work/a"
    bench_field "$key" "$work/baseline" | awk -v s="$scale" '{ print $1 / s }' >"$work/b"
    printf '| %s | %s | %s | %s |\n' "$title" "$(bench_stats <"$work/a")" "$(bench_stats <"$work/b")" \
        "$(paste "$work/a" "$work/b" | awk '$2 > 0 { print $1 / $2 }' | bench_stats)"
}
