#!/bin/sh
# Where bonecall keeps its files, on the real executable: never in the working directory or a
# shared folder, never through a planted link, private to the player, one process at a time.
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
umask 022

# run NAME ARGS...: in a fresh empty working directory $tmp/NAME/cwd; status in $got
run() {
  name=$1; shift
  mkdir -p "$tmp/$name/cwd"
  (cd "$tmp/$name/cwd" && "$@" >"$tmp/$name/out" 2>"$tmp/$name/err")
  got=$?
}
check_quiet_cwd() {  # check_quiet_cwd NAME: exit 0, nothing written where it ran
  [ "$got" -eq 0 ] || { echo "FAIL: $1: exited $got"; cat "$tmp/$1/err"; fail=1; }
  left=$(ls -A "$tmp/$1/cwd")
  [ -z "$left" ] || { echo "FAIL: $1: wrote into the working directory: $left"; fail=1; }
}

# No usable home: no folder anywhere, one line saying saving is off.
for homes in "-u HOME -u XDG_DATA_HOME" "HOME=. XDG_DATA_HOME=data" "-u XDG_DATA_HOME HOME=home"; do
  name=$(echo "$homes" | tr -c 'a-zA-Z0-9\n' '_')
  # shellcheck disable=SC2086
  run "$name" env $homes "$bin" --headless --seconds 0.5
  check_quiet_cwd "$name"
  n=$(grep -c "saving and the log file are off" "$tmp/$name/err")
  [ "$n" -eq 1 ] || { echo "FAIL: $homes: $n lines about saving being off"; cat "$tmp/$name/err"; fail=1; }
done

# Relative XDG_DATA_HOME with a real home: the home wins, the working directory stays empty.
run relxdg env HOME="$tmp/relxdg/home" XDG_DATA_HOME=xdg "$bin" --headless --seconds 0.5
check_quiet_cwd relxdg
[ -f "$tmp/relxdg/home/.local/share/bonecall/Player.json" ] || { echo "FAIL: relative XDG_DATA_HOME: no save in the home"; fail=1; }

# A fresh folder (and its missing parents) is private; so are the log and the save.
run fresh env -u XDG_DATA_HOME HOME="$tmp/fresh/home" "$bin" --headless --seconds 0.5
check_quiet_cwd fresh
d="$tmp/fresh/home/.local/share/bonecall"
for f in "$tmp/fresh/home/.local:700" "$tmp/fresh/home/.local/share:700" "$d:700" "$d/bonecall.log:600"; do
  path=${f%:*} want=${f##*:}
  mode=$(stat -c %a "$path" 2>/dev/null)
  [ "$mode" = "$want" ] || { echo "FAIL: $path has mode '$mode', wanted $want"; fail=1; }
done

# A log file planted as a link to someone else's file is not followed.
mkdir -p "$tmp/link/data"
: >"$tmp/link/victim"
ln -s "$tmp/link/victim" "$tmp/link/data/bonecall.log"
run link "$bin" --headless --seconds 0.5 --data-dir "$tmp/link/data"
check_quiet_cwd link
[ -s "$tmp/link/victim" ] && { echo "FAIL: the game wrote through a linked log file"; fail=1; }
grep -q "cannot open log file .*symbolic link" "$tmp/link/err" || { echo "FAIL: no line about the linked log"; cat "$tmp/link/err"; fail=1; }

[ $fail -eq 0 ] && echo "bonecall data folder: all checks passed"
exit $fail
