#!/usr/bin/env bash
# Whole-process figures for the app, in one command (from any folder):
#
#   bench/measure_process.sh          # defaults: FIRST_FRAME_RUNS=20 RUNS=10
#   FIRST_FRAME_RUNS=40 RUNS=20 bench/measure_process.sh
#                                     # FIRST_FRAME_RUNS: launches per program in the
#                                     # first-frame table of (c); RUNS: launches for the
#                                     # other start-up figures (Chromium, start-up split)
#   BEFORE=/path/to/older/checkout bench/measure_process.sh
#                                     # adds rows for that checkout's build/bench (built
#                                     # there beforehand), measured in the same run
#
# (a) peak resident memory through a full chapter with music playing;
# (b) CPU used while idle on a question screen for 5 s, per thread;
# (c) under Xvfb: exec to first drawn frame and resident memory of the app, of a
#     bare SDL window, and of the title screen as a static page in headless Chromium;
#     where a renderer path has both the app and the bare window, the two are launched
#     in turn, and the ratio of their first-frame times is printed per path;
# plus start-up step by step in a fresh process and where the app's memory sits.
#
# Installs Xvfb, Chromium, GNU time and hyperfine with apt-get when missing (as
# root), builds the bench preset if needed, and prints everything; a copy goes to
# build/bench/measure_process.txt. Ends only the processes it started.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
BIN=$ROOT/build/bench/bench
APP=$ROOT/build/bench/kuis
RUNS=${RUNS:-10}
FIRST_FRAME_RUNS=${FIRST_FRAME_RUNS:-20}
REPORT=$ROOT/build/bench/measure_process.txt
BEFORE=${BEFORE:-}
BEFORE_BIN=${BEFORE:+$BEFORE/build/bench/bench}
BEFORE_APP=${BEFORE:+$BEFORE/build/bench/kuis}
WORK=$(mktemp -d /tmp/kuis-measure.XXXXXX)
XVFB_PID=""

cleanup() {
  local p
  # Anything still running that we started names this run's work folder (Chromium's helpers).
  for p in $(pgrep -f -- "$WORK" || true); do
    [ "$p" != "$$" ] && kill "$p" 2>/dev/null || true
  done
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

ensure_tools() {
  local missing=()
  command -v Xvfb >/dev/null || missing+=(xvfb)
  command -v chromium >/dev/null || missing+=(chromium)
  [ -x /usr/bin/time ] || missing+=(time)
  command -v hyperfine >/dev/null || missing+=(hyperfine)
  [ ${#missing[@]} -eq 0 ] && return
  if [ "$(id -u)" -ne 0 ]; then
    echo "measure_process.sh: missing ${missing[*]}; run as root so it can install them with apt-get" >&2
    exit 1
  fi
  echo "installing ${missing[*]} ..." >&2
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

ensure_build() {
  (cd "$ROOT" && { [ -f build/bench/CMakeCache.txt ] || cmake --preset bench >/dev/null; } &&
    cmake --build --preset bench >/dev/null)
  for b in "$APP" "$BIN/bench_chapter_run" "$BIN/bench_bare_window" "$BIN/bench_first_frame"; do
    [ -x "$b" ] || { echo "measure_process.sh: $b was not built" >&2; exit 1; }
  done
}

start_xvfb() {
  local n
  for n in $(seq 90 120); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
  done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp -br >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!  # a plain command in the background: $! is Xvfb itself
  for _ in $(seq 100); do
    [ -e /tmp/.X11-unix/X$n ] && break
    sleep 0.05
  done
  [ -e /tmp/.X11-unix/X$n ] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  DISPLAY_X=:$n
}

# Median, min and max of numbers on stdin, one per line; optionally the decimals
# (default 1) and a unit written after each figure.
stats() {
  sort -n | awk -v d="${1:-1}" -v u="${2:-}" '{v[NR]=$1} END {if (!NR) {print "n/a"; exit} m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2
    f="%." d "f" u; printf f " (min " f ", max " f ", n=%d)", m, v[1], v[NR], NR}'
}
median() { sort -n | awk -v d="${1:-1}" '{v[NR]=$1} END {if (!NR) {print "n/a"; exit} printf "%." d "f", (NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2}'; }
field() { grep -o "$1=[^ ]*" | head -1 | cut -d= -f2; }  # key=value out of a line
kb_to_mb() { awk '{printf "%.1f", $1/1024}'; }

# No SDL setting leaks in from the caller; each configuration states its own.
CLEAN_ENV=(env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION -u SDL_AUDIODRIVER -u DISPLAY
  SDL_AUDIODRIVER=dummy)
run_env() { "${CLEAN_ENV[@]}" "$@"; }
# The same in the background. A simple command, not a function, goes in the
# background, so $! is the program itself (env execs it), a child of this shell.
spawn() {
  local out=$1
  shift
  "${CLEAN_ENV[@]}" "$@" >"$out" 2>&1 &
  SPAWNED=$!
}

# Configurations: the environment each one runs with.
X_SHIPPED=""                                                   # the app's own choice with a display
# Software renderer with a plain (MIT-SHM) window surface, asked for explicitly:
# the path the app takes by itself on x11. Without the framebuffer hint, SDL
# loads OpenGL inside SDL_CreateRenderer even for the software renderer ("FB
# accel off" in the tables below).
X_SOFT="SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"
# The GL renderer (Mesa's llvmpipe without a GPU), for comparison.
X_GL="SDL_RENDER_DRIVER=opengl"
OFFSCREEN="SDL_VIDEODRIVER=offscreen"

machine() {
  echo "## Machine"
  echo
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), nproc $(nproc)"
  echo "- memory: $(awk '/MemTotal/ {printf "%.1f GiB", $2/1048576}' /proc/meminfo), kernel $(uname -r)"
  echo "- load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "- SDL $(pkg-config --modversion sdl2), Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null), $(chromium --version 2>/dev/null | head -1)"
  echo "- source: $(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null)$(git -C "$ROOT" diff --quiet HEAD -- . ':!bench' 2>/dev/null ||
    echo ' + uncommitted changes outside bench/')"
  echo
}

# (a) Peak RSS through a chapter, /usr/bin/time -v.
chapter_memory() {
  local key=$1 label=$2 envs=$3 mode=${4:-chapter} runs=${5:-3} bin=${6:-$BIN} i out peaks=() line=""
  for i in $(seq "$runs"); do
    out=$WORK/chapter.$i
    # shellcheck disable=SC2086
    if ! run_env $envs DISPLAY=$DISPLAY_X /usr/bin/time -v "$bin/bench_chapter_run" "$mode" >"$out.out" 2>"$out.err"; then
      echo "| $label | run $i failed: $(tail -1 "$out.err") |"
      return
    fi
    peaks+=("$(awk -F: '/Maximum resident set size/ {print $2+0}' "$out.err")")
    line=$(grep '^chapter:' "$out.out")
  done
  printf '| %s | %s | %s |\n' "$label" "$(printf '%s\n' "${peaks[@]}" | kb_to_mb_lines | stats)" \
    "$(echo "$line" | sed 's/^chapter: //; s/ VmRSS_kB=.*//')"
  cp "$WORK/chapter.1.err" "$WORK/milestones.$key"
}
kb_to_mb_lines() { awk '{printf "%.1f\n", $1/1024}'; }

# (b) CPU over 5 s of idling on question 1, from /proc: all threads' schedstat
# (nanoseconds on CPU) and utime+stime (clock ticks) as a cross-check.
idle_cpu() {
  local label=$1 envs=$2 extra=${3:-} bin=${4:-$BIN} pid out=$WORK/idle.out t0 t1 a b
  # shellcheck disable=SC2086
  spawn "$out" $envs DISPLAY=$DISPLAY_X "$bin/bench_chapter_run" idle $extra
  pid=$SPAWNED
  for _ in $(seq 200); do grep -q '^ready' "$out" && break; sleep 0.05; done
  if ! grep -q '^ready' "$out"; then
    echo "| $label | did not get ready: $(tail -1 "$out") |"
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return
  fi
  sleep 1
  snapshot() { for t in /proc/"$pid"/task/*; do echo "$(basename "$t") $(cat "$t/comm" | tr ' ' _) $(cut -d' ' -f1 "$t/schedstat")"; done; }
  ticks() { awk '{print $14+$15}' /proc/"$pid"/stat; }
  snapshot >"$WORK/idle.a"; a=$(ticks); t0=$EPOCHREALTIME
  sleep 5
  snapshot >"$WORK/idle.b"; b=$(ticks); t1=$EPOCHREALTIME
  kill -TERM "$pid" 2>/dev/null || true
  local rc=0
  wait "$pid" || rc=$?
  local secs total threads
  secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", b-a}')
  total=$(awk 'NR==FNR {s[$1]=$3; next} {d=$3-($1 in s ? s[$1] : 0); t+=d} END {print t}' "$WORK/idle.a" "$WORK/idle.b")
  threads=$(awk 'NR==FNR {s[$1]=$3; next} {n=$2; sub(/-[0-9]+$/, "-N", n); d[n]+=$3-($1 in s ? s[$1] : 0); c[n]++}
    END {for (n in d) printf "%s%s %.1f ms; ", n, (c[n]>1 ? "×" c[n] : ""), d[n]/1e6}' "$WORK/idle.a" "$WORK/idle.b")
  printf '| %s | %s | %s | %s | %s | %s |\n' "$label" \
    "$(awk -v t="$total" -v s="$secs" 'BEGIN {printf "%.2f %%", t/1e7/s}')" \
    "$(awk -v t="$total" 'BEGIN {printf "%.1f", t/1e6}')" "$((b - a))" "$threads" \
    "$(grep -o 'renderer=[a-z0-9]*' "$out" | head -1), SIGTERM exit $rc"
}

# (c) Exec to first frame and memory via the X11 watcher. One launch appends its
# key=value line to a file and leaves its exec → frame time in FRAME_MS ("" if it failed).
ff_launch() {
  local label=$1 envs=$2 program=$3 all=$4 run=$5 out=$WORK/ff
  FRAME_MS=""
  # shellcheck disable=SC2086
  if run_env $envs DISPLAY=$DISPLAY_X "$BIN/bench_first_frame" -- "$program" >"$out.one" 2>"$out.err"; then
    cat "$out.one" >>"$all"
    FRAME_MS=$(field exec_to_frame_ms <"$out.one")
  else
    echo "  ($label, run $run: $(tail -1 "$out.err"))" >&2
  fi
}

# One table row from a program's launches.
ff_row() {
  local label=$1 envs=$2 all=$3 renderer
  # shellcheck disable=SC2086
  renderer=$(run_env $envs DISPLAY=$DISPLAY_X "$BIN/bench_chapter_run" phases 2>/dev/null | grep -o 'renderer ([a-z0-9]*)' | tr -d '()' | cut -d' ' -f2)
  printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$label" \
    "$(grep -o 'exec_to_frame_ms=[0-9.]*' "$all" | cut -d= -f2 | stats)" \
    "$(grep -o 'exec_to_map_ms=[0-9.]*' "$all" | cut -d= -f2 | median)" \
    "$(grep -o 'rss_first_kB=[0-9]*' "$all" | cut -d= -f2 | median | kb_to_mb)" \
    "$(grep -o ' rss_kB=[0-9]*' "$all" | cut -d= -f2 | median | kb_to_mb)" \
    "$(grep -o ' pss_kB=[0-9]*' "$all" | cut -d= -f2 | median | kb_to_mb)" \
    "$(grep -o 'hidden_ms=[0-9.]*' "$all" | cut -d= -f2 | median) / $(grep -o ' quit_ms=[0-9.]*' "$all" | cut -d= -f2 | median)" \
    "$(grep -o 'threads=[0-9]*' "$all" | cut -d= -f2 | median | cut -d. -f1), ${renderer:-?}"
}

# A program on its own: FIRST_FRAME_RUNS launches in a row, then its row.
first_frame() {
  local label=$1 envs=$2 program=$3 i all=$WORK/ff.all
  : >"$all"
  for i in $(seq "$FIRST_FRAME_RUNS"); do
    ff_launch "$label" "$envs" "$program" "$all" "$i"
  done
  ff_row "$label" "$envs" "$all"
}

# Programs compared on one renderer path, launched in turn: FIRST_FRAME_RUNS rounds of
# one launch each, the first program of a round rotating, so that the machine's drift
# over seconds reaches all of them alike and none always goes first. Arguments: the
# path's label, its environment, then name/program pairs; the second is the bare
# window the others are held against. Prints a row per program, in argument order,
# and appends a line per compared program to $WORK/ff.summary: the ratio of the
# medians, and the median of the ratios within a round.
first_frame_interleaved() {
  local path=$1 envs=$2 names=() programs=() n r j k
  shift 2
  while [ $# -ge 2 ]; do
    names+=("$1")
    programs+=("$2")
    shift 2
  done
  n=${#programs[@]}
  for ((k = 0; k < n; k++)); do : >"$WORK/ffi.$k"; done
  : >"$WORK/ffi.rounds"  # a line per round: each program's ms in argument order, - if it failed
  for r in $(seq "$FIRST_FRAME_RUNS"); do
    local ms=()
    for ((j = 0; j < n; j++)); do
      k=$(((r - 1 + j) % n))
      ff_launch "${names[k]}, $path" "$envs" "${programs[k]}" "$WORK/ffi.$k" "$r"
      ms[k]=${FRAME_MS:--}
    done
    echo "${ms[*]}" >>"$WORK/ffi.rounds"
  done
  for ((k = 0; k < n; k++)); do
    ff_row "${names[k]}, $path" "$envs" "$WORK/ffi.$k"
  done
  local who bare kuis
  who=$(printf '%s, ' "${names[@]:0:n-1}")
  bare=$(grep -o 'exec_to_frame_ms=[0-9.]*' "$WORK/ffi.1" | cut -d= -f2 | median 3 || true)
  for ((k = 0; k < n; k++)); do
    [ "$k" -eq 1 ] && continue
    kuis=$(grep -o 'exec_to_frame_ms=[0-9.]*' "$WORK/ffi.$k" | cut -d= -f2 | median 3 || true)
    echo "- $path, interleaved ($FIRST_FRAME_RUNS rounds of ${who%, } and ${names[n - 1]}):" \
      "$(awk -v a="$kuis" -v b="$bare" -v an="${names[k]}" -v bn="${names[1]}" 'BEGIN {
          if (a + 0 > 0 && b + 0 > 0) printf "%s %.1f ms, %s %.1f ms: ratio of medians %.2f×", an, a, bn, b, a / b
          else printf "%s %s ms, %s %s ms", an, a, bn, b}');" \
      "per-pair ratio median $(awk -v c=$((k + 1)) '$c != "-" && $2 != "-" && $2 > 0 {printf "%.4f\n", $c / $2}' \
        "$WORK/ffi.rounds" | stats 2 ×)" >>"$WORK/ff.summary"
  done
}

chromium_cmd() {
  CH=(chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --window-size=450,800 --hide-scrollbars)
  [ "$(id -u)" -eq 0 ] && CH+=(--no-sandbox)  # Chromium refuses to run its sandbox as root
  PAGE=file://$HERE/title_page.html
}

# Chromium: exec to first contentful paint from its own start-up trace (its
# timestamps are CLOCK_MONOTONIC, like the stamp taken just before exec).
chromium_first_paint() {
  local i out=$WORK/cr exec_us fcp_us paint_us
  : >"$out.fcp"
  : >"$out.paint"
  for i in $(seq "$RUNS"); do
    rm -rf "$WORK/profile" "$WORK/trace.json"
    run_env DISPLAY=$DISPLAY_X "$BIN/bench_first_frame" --stamp -- "${CH[@]}" --user-data-dir="$WORK/profile" \
      --trace-startup=loading,devtools.timeline --trace-startup-format=json --trace-startup-file="$WORK/trace.json" \
      --trace-startup-duration=2 --screenshot="$WORK/shot.png" "$PAGE" >/dev/null 2>"$out.err" || true
    exec_us=$(field exec_monotonic_us <"$out.err")
    fcp_us=$(grep '"name":"firstContentfulPaint"' "$WORK/trace.json" 2>/dev/null | grep -o '"ts":[0-9]*' | head -1 | cut -d: -f2)
    paint_us=$(grep '"name":"Paint"' "$WORK/trace.json" 2>/dev/null | grep -o '"ts":[0-9]*' | cut -d: -f2 | sort -n | head -1)
    [ -n "$exec_us" ] && [ -n "$fcp_us" ] && awk -v a="$exec_us" -v b="$fcp_us" 'BEGIN {printf "%.1f\n", (b-a)/1000}' >>"$out.fcp"
    [ -n "$exec_us" ] && [ -n "$paint_us" ] && awk -v a="$exec_us" -v b="$paint_us" 'BEGIN {printf "%.1f\n", (b-a)/1000}' >>"$out.paint"
  done
  echo "- exec → first contentful paint (start-up trace on): $(stats <"$out.fcp") ms"
  echo "- exec → first Paint event in the renderer (start-up trace on): $(stats <"$out.paint") ms"
}

chromium_wall() {
  rm -rf "$WORK/profile"
  local cmd
  cmd="$(printf '%q ' "${CH[@]}") --user-data-dir=$WORK/profile --screenshot=$WORK/shot.png $PAGE"
  hyperfine --style none --runs "$RUNS" --warmup 1 --prepare "rm -rf $WORK/profile" --export-json "$WORK/hf.json" \
    "$cmd" >/dev/null 2>&1
  echo "- exec → screenshot written → exit, no tracing (hyperfine, $RUNS runs, fresh profile each): $(
    grep -o '"\(median\|min\|max\)": *[0-9.]*' "$WORK/hf.json" | tr -d '" ' |
      awk -F: '{v[$1]=$2*1000} END {printf "median %.1f ms (min %.1f, max %.1f)", v["median"], v["min"], v["max"]}')"
}

# All processes of a tree, from its root.
tree_pids() {
  local p=$1 c
  echo "$p"
  for c in $(ps -o pid= --ppid "$p" 2>/dev/null); do tree_pids "$c"; done
}

chromium_memory() {
  rm -rf "$WORK/profile2"
  spawn "$WORK/chromium.log" DISPLAY=$DISPLAY_X "${CH[@]}" --user-data-dir="$WORK/profile2" --remote-debugging-port=0 "$PAGE"
  local pid=$SPAWNED rss=0 pss=0 n=0 p r s
  for _ in $(seq 200); do [ -e "$WORK/profile2/DevToolsActivePort" ] && break; sleep 0.05; done
  sleep 3  # the page loaded and painted, the helpers settled
  # Its process tree, plus helpers that left it (crash handlers) but name its profile.
  for p in $( (tree_pids "$pid"; pgrep -f -- "$WORK/profile2") | sort -u); do
    r=$(awk '/^VmRSS:/ {print $2}' /proc/"$p"/status 2>/dev/null || true)
    s=$(awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || true)
    [ -n "$r" ] || continue
    rss=$((rss + r))
    pss=$((pss + ${s:-0}))
    n=$((n + 1))
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "- resident memory with the page open: $n processes, RSS summed $(echo $rss | kb_to_mb) MB (counts shared pages once per process), PSS summed $(echo $pss | kb_to_mb) MB"
}

# Exec to main() and the rest, for the app's start-up (same code and libraries as
# kuis, in bench_chapter_run) and for the bare window, software path, RUNS runs.
startup_split() {
  local i app=$WORK/split.app bare=$WORK/split.bare
  : >"$app"
  : >"$bare"
  for i in $(seq "$RUNS"); do
    # shellcheck disable=SC2086
    run_env $X_SOFT DISPLAY=$DISPLAY_X "$BIN/bench_first_frame" --stamp -- "$BIN/bench_chapter_run" phases \
      >"$WORK/split.out" 2>"$WORK/split.err" || continue
    awk -v e="$(field exec_monotonic_us <"$WORK/split.err")" -v m="$(field main_monotonic_us <"$WORK/split.out")" \
      '/^presented: first frame/ {f=$(NF-3)} END {printf "%.2f %.2f\n", (m-e)/1000, f}' "$WORK/split.out" >>"$app"
    # shellcheck disable=SC2086
    run_env $X_SOFT DISPLAY=$DISPLAY_X "$BIN/bench_first_frame" -- "$BIN/bench_bare_window" \
      >"$WORK/split.out" 2>"$WORK/split.err" || continue
    echo "$(( $(field main_monotonic_us <"$WORK/split.err") - $(field exec_monotonic_us <"$WORK/split.out") )) $(
      field 'init+window_ms' <"$WORK/split.err") $(field draw+present_ms <"$WORK/split.err") $(
      field exec_to_frame_ms <"$WORK/split.out")" >>"$bare"
  done
  echo
  echo "Medians over $RUNS launches (Xvfb, software + FB accel off):"
  echo
  echo "- app code (bench_chapter_run phases): exec → main() $(cut -d' ' -f1 "$app" | median) ms;" \
    "main() → first frame presented $(cut -d' ' -f2 "$app" | median) ms"
  echo "- bench_bare_window: exec → main() $(awk '{printf "%.2f\n", $1/1000}' "$bare" | median) ms;" \
    "SDL_Init + window $(cut -d' ' -f2 "$bare" | median) ms; draw + present $(cut -d' ' -f3 "$bare" | median) ms;" \
    "exec → frame seen $(cut -d' ' -f4 "$bare" | median) ms"
}

# Empty programs linked against the app's libraries, then subsets: exec time
# (hyperfine, no shell) and resident memory, to price each library.
library_cost() {
  local d=$WORK/noop
  mkdir -p "$d"
  echo 'int main(void) { return 0; }' >"$d/noop.c"
  cc -O2 "$d/noop.c" -o "$d/sdl2" -Wl,--no-as-needed $(pkg-config --libs sdl2)
  local names=(sdl2 like-kuis)
  cc -O2 "$d/noop.c" -o "$d/like-kuis" -Wl,--no-as-needed $(pkg-config --libs sdl2 SDL2_ttf) -lstdc++
  # The companion codec libraries the app used to link, where they are still installed.
  if pkg-config --exists SDL2_image SDL2_mixer; then
    cc -O2 "$d/noop.c" -o "$d/like-kuis-before" -Wl,--no-as-needed $(pkg-config --libs sdl2 SDL2_ttf SDL2_image SDL2_mixer) -lstdc++
    names+=(like-kuis-before)
  fi
  local cmds=()
  for b in "${names[@]}"; do cmds+=("$d/$b"); done
  hyperfine -N --warmup 3 --runs 40 --style none --export-json "$d/hf.json" "${cmds[@]}" >/dev/null 2>&1
  echo "| linked like | shared libraries | exec → exit ms (mean ± σ, 40 runs) | max RSS MB |"
  echo "|---|---|---|---|"
  local b
  for b in "${names[@]}"; do
    printf '| %s | %s | %s | %s |\n' "$b" "$(ldd "$d/$b" | wc -l)" \
      "$(awk -v name="$d/$b" 'BEGIN {RS="{"} index($0, "\"command\": \"" name "\"") || index($0, "\"command\":\"" name "\"") {
          if (match($0, /"mean": *[0-9.e-]+/)) {m=substr($0, RSTART, RLENGTH); sub(/.*: */, "", m)}
          if (match($0, /"stddev": *[0-9.e-]+/)) {s=substr($0, RSTART, RLENGTH); sub(/.*: */, "", s)}
          printf "%.1f ± %.1f", m*1000, s*1000; exit}' "$d/hf.json")" \
      "$(/usr/bin/time -f %M "$d/$b" 2>&1 | kb_to_mb)"
  done
  echo
  echo "(kuis itself links $(ldd "$APP" | wc -l) shared libraries, bench_bare_window $(ldd "$BIN/bench_bare_window" | wc -l)$(
    [ -n "$BEFORE" ] && echo ", kuis before $(ldd "$BEFORE_APP" | wc -l)").)"
  echo
  echo "Direct dependencies of kuis (NEEDED): $(readelf -d "$APP" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' ')"
}

# Where the app's resident memory sits once settled on the title screen.
smaps_breakdown() {
  local envs=$1 pid
  # shellcheck disable=SC2086
  spawn "$WORK/kuis.log" $envs DISPLAY=$DISPLAY_X "$APP"
  pid=$SPAWNED
  sleep 2
  awk '/^[0-9a-f]+-[0-9a-f]+ / {n = ($6 == "" ? "[anonymous: heap arenas, thread stacks, mmaps]" : $6); sub(/.*\//, "", n)}
       /^Rss:/ {r[n] += $2; t += $2}
       END {for (n in r) if (r[n] >= 300) printf "%8.1f MB  %s\n", r[n]/1024, n; printf "%8.1f MB  total\n", t/1024}' \
    /proc/"$pid"/smaps | sort -rn
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
}

main() {
  ensure_tools
  ensure_build
  start_xvfb
  chromium_cmd
  machine

  echo "## (a) Peak resident memory through a full chapter, music playing (dummy audio)"
  echo
  echo "\`bench_chapter_run chapter\` under \`/usr/bin/time -v\`, 3 runs: title, menu, ten answers by mouse events, result,"
  echo "interstitial shown and closed, retry. The last row: \`bench_chapter_run all\`, the twelve chapters one after another."
  echo
  echo "| video path | max RSS MB: median (min, max) | run |"
  echo "|---|---|---|"
  chapter_memory offscreen "offscreen, software" "$OFFSCREEN"
  chapter_memory shipped "Xvfb, as shipped" "$X_SHIPPED"
  chapter_memory soft "Xvfb, software + FB accel off" "$X_SOFT"
  chapter_memory gl "Xvfb, SDL_RENDER_DRIVER=opengl" "$X_GL"
  chapter_memory all "all twelve chapters in a row, offscreen" "$OFFSCREEN" all 1
  if [ -n "$BEFORE" ]; then
    chapter_memory before_shipped "before (${BEFORE_LABEL:-$(git -C "$BEFORE" rev-parse --short HEAD 2>/dev/null || basename "$BEFORE")}): Xvfb, as shipped" "$X_SHIPPED" chapter 3 "$BEFORE_BIN"
    chapter_memory before_offscreen "before: offscreen, software" "$OFFSCREEN" chapter 3 "$BEFORE_BIN"
  fi
  echo
  local key
  for key in offscreen shipped soft gl all; do
    echo "Resident memory at each step ($key, first run):"
    echo
    echo '```'
    sed -n 's/^bench_chapter_run: //p' "$WORK/milestones.$key" 2>/dev/null || true
    echo '```'
  done
  echo

  echo "## (b) CPU while idle on question 1 for 5 s (the app's blocking run() loop)"
  echo
  echo "| video path | CPU of one core | CPU ms in 5 s | clock ticks | per thread | |"
  echo "|---|---|---|---|---|---|"
  idle_cpu "Xvfb, as shipped, music on" "$X_SHIPPED"
  idle_cpu "Xvfb, software + FB accel off, music on" "$X_SOFT"
  idle_cpu "Xvfb, software + FB accel off, music off" "$X_SOFT" music-off
  idle_cpu "Xvfb, SDL_RENDER_DRIVER=opengl, music on" "$X_GL"
  idle_cpu "offscreen, music on" "$OFFSCREEN"
  if [ -n "$BEFORE" ]; then
    idle_cpu "before: Xvfb, software + FB accel off, music on" "$X_SOFT" "" "$BEFORE_BIN"
    idle_cpu "before: Xvfb, software + FB accel off, music off" "$X_SOFT" music-off "$BEFORE_BIN"
  fi
  echo

  echo "## (c) Under Xvfb: exec to first drawn frame, and resident memory"
  echo
  echo "\`bench_first_frame\`, $FIRST_FRAME_RUNS launches each: time from fork/exec until the window's pixel at (20,600) reads"
  echo "back as the title screen's cream #FFF8EC from the X server; memory at that moment and 1 s later. On each renderer"
  echo "path with a bare-window row, the programs are launched in turn (kuis, bare window, ...; who goes first rotates"
  echo "each round), so that the machine's drift reaches both alike; the ratios follow the table."
  echo
  echo "| program | exec → first frame ms: median (min, max) | exec → window mapped ms | RSS at first frame MB | RSS 1 s later MB | PSS 1 s later MB | SIGTERM → window gone / process exited ms | threads, renderer |"
  echo "|---|---|---|---|---|---|---|---|"
  : >"$WORK/ff.summary"
  local shipped=(kuis "$APP" bench_bare_window "$BIN/bench_bare_window")
  [ -n "$BEFORE" ] && shipped+=("kuis before" "$BEFORE_APP")
  first_frame_interleaved "as shipped" "$X_SHIPPED" "${shipped[@]}"
  # Like for like: the app points X's input method at an empty compose table by itself, so
  # the bare window (and an older app) get the same setting from outside.
  first_frame_interleaved "like for like (XCOMPOSEFILE=/dev/null)" "XCOMPOSEFILE=/dev/null" "${shipped[@]}"
  first_frame "kuis, software renderer only" "SDL_RENDER_DRIVER=software" "$APP"
  first_frame_interleaved "software + FB accel off" "$X_SOFT" kuis "$APP" bench_bare_window "$BIN/bench_bare_window"
  first_frame_interleaved "SDL_RENDER_DRIVER=opengl" "$X_GL" kuis "$APP" bench_bare_window "$BIN/bench_bare_window"
  echo
  echo "Exec → first frame, kuis against the bare window on the same path, from the interleaved launches above:"
  echo
  cat "$WORK/ff.summary"
  echo
  echo "Headless Chromium, bench/title_page.html at 450×800 ($(chromium --version 2>/dev/null | head -1)):"
  echo
  chromium_first_paint
  chromium_wall
  chromium_memory
  echo

  echo "## Start-up step by step, fresh process (\`bench_chapter_run phases\`)"
  echo
  echo "Xvfb, software + FB accel off (one run shown):"
  echo '```'
  # shellcheck disable=SC2086
  run_env $X_SOFT DISPLAY=$DISPLAY_X "$BIN/bench_chapter_run" phases
  echo '```'
  echo "Xvfb, as shipped (one run shown):"
  echo '```'
  run_env DISPLAY=$DISPLAY_X "$BIN/bench_chapter_run" phases
  echo '```'
  echo "Xvfb, SDL_RENDER_DRIVER=opengl (one run shown):"
  echo '```'
  # shellcheck disable=SC2086
  run_env $X_GL DISPLAY=$DISPLAY_X "$BIN/bench_chapter_run" phases
  echo '```'
  startup_split
  echo

  echo "## (d) What the linked libraries alone cost: an empty main() linked like each program"
  echo
  library_cost
  echo

  echo "## Where kuis's resident memory sits, settled on the title screen (Xvfb, software + FB accel off)"
  echo
  echo '```'
  smaps_breakdown "$X_SOFT"
  echo '```'
}

mkdir -p "$(dirname "$REPORT")"
# Not a pipeline: main must run in this shell, so the exit trap sees what it started.
exec > >(tee "$REPORT") 2>&1
main
