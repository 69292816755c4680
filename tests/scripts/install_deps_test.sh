#!/usr/bin/env bash
# Checks scripts/install-deps.sh without touching the system: apt-get, dpkg-query and sudo are
# replaced on PATH by recorders over a fake package database.
#   1. every name it installs is a real package that apt knows (not a virtual name, which dpkg
#      never reports as installed and which made every run call apt);
#   2. on a machine that lacks some packages, the first run installs exactly those, waiting for
#      the dpkg lock with a limit, and the second run makes no apt call;
#   3. on this machine (everything present once the install step ran), two runs make no apt call;
#   4. the PDF readers: `npm ci` runs where their folder is empty and again once the lock file
#      changed, never otherwise (a copy of the script over a folder of its own, npm recorded).
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t packages < <(bash "$script" --list)
[ ${#packages[@]} -gt 0 ] || fail "--list printed no packages"

# 1. Real packages: apt-cache prints a stanza for each (a purely virtual name prints none). One
# call for all of them: each call reads the whole package cache.
declare -A known=()
while read -r name; do known[$name]=1; done < <(apt-cache show --no-all-versions "${packages[@]}" 2>/dev/null |
                                                sed -n 's/^Package: //p' || true)
for p in "${packages[@]}"; do
  [ -n "${known[$p]:-}" ] || fail "$p is not a real package"
done
for p in chromium firefox-esr inkscape qt6-svg-dev; do
  [[ " ${packages[*]} " == *" $p "* ]] || fail "$p is not installed by the script"
done

# 2. Fake database: everything but three packages is installed.
shim="$work/bin"; mkdir -p "$shim"
db="$work/installed"; log="$work/apt.log"; : >"$log"
printf '%s\n' "${packages[@]}" | grep -vx -e chromium -e qt6-svg-dev -e zint >"$db"
cat >"$shim/dpkg-query" <<'SH'
#!/usr/bin/env bash
# dpkg-query -W -f='${Package} ${Status}\n' NAME...: a line for each installed name
declare -A db=()
while read -r name; do db[$name]=1; done <"$FAKE_DB"
status=0
for a in "$@"; do
  case "$a" in -*) continue ;; esac
  if [ -n "${db[$a]:-}" ]; then echo "$a install ok installed"; else status=1; fi
done
exit $status
SH
cat >"$shim/apt-get" <<'SH'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE_LOG"
case " $* " in *" -o DPkg::Lock::Timeout="[0-9]*) ;; *) echo "no lock wait" >&2; exit 9 ;; esac
if [[ " $* " == *" install "* ]]; then
  for a in "$@"; do case "$a" in -*|install|DPkg::*) ;; *) echo "$a" >>"$FAKE_DB" ;; esac; done
fi
SH
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$shim/sudo"
chmod +x "$shim"/*

run() { FAKE_DB="$db" FAKE_LOG="$log" PATH="$shim:$PATH" bash "$script" "$@"; }
if run --check >/dev/null; then fail "--check passed with packages missing"; fi
[ ! -s "$log" ] || fail "--check called apt: $(cat "$log")"
run >/dev/null || fail "first run failed"
grep -q "^apt-get -o DPkg::Lock::Timeout=600 update" "$log" || fail "no update with a lock wait: $(cat "$log")"
install_line="$(grep " install " "$log")" || fail "no install call"
for p in chromium qt6-svg-dev zint; do
  [[ " $install_line " == *" $p "* ]] || fail "first run did not install $p: $install_line"
done
[ "$(wc -w <<<"${install_line#*--no-install-recommends}")" -eq 3 ] \
  || fail "first run installed more than the missing packages: $install_line"
calls=$(wc -l <"$log")
run >/dev/null || fail "second run failed"
run --check >/dev/null || fail "--check failed after the install"
[ "$(wc -l <"$log")" -eq "$calls" ] || fail "second run called apt: $(tail -n 1 "$log")"

# 3. The real database, apt-get still recorded.
rm -f "$shim/dpkg-query"; : >"$log"
FAKE_LOG="$log" PATH="$shim:$PATH" bash "$script" --check \
  || fail "this machine lacks packages the tests need (run bash scripts/install-deps.sh)"
for i in 1 2; do FAKE_LOG="$log" FAKE_DB=/dev/null PATH="$shim:$PATH" bash "$script" >/dev/null; done
[ ! -s "$log" ] || fail "a run on a complete machine called apt: $(cat "$log")"

# 4. The npm readers, in a tree of their own beside a copy of the script.
tree="$work/tree"; mkdir -p "$tree/scripts" "$tree/tests/support/pdf_readers"
cp "$script" "$tree/scripts/"
echo '{"lockfileVersion": 3}' >"$tree/tests/support/pdf_readers/package-lock.json"
cat >"$shim/npm" <<'SH'
#!/usr/bin/env bash
echo "npm $*" >>"$FAKE_LOG"; mkdir -p node_modules
SH
# node only needs to be there (the script installs nothing without it).
printf '#!/usr/bin/env bash\n' >"$shim/node"
chmod +x "$shim/npm" "$shim/node"
: >"$log"
runtree() { FAKE_LOG="$log" FAKE_DB=/dev/null PATH="$shim:$PATH" bash "$tree/scripts/install-deps.sh" "$@"; }
if runtree --check >/dev/null; then fail "--check passed without the PDF readers"; fi
runtree >/dev/null || fail "the run that installs the readers failed"
[ "$(grep -c '^npm ci' "$log")" -eq 1 ] || fail "no npm ci for an empty readers folder: $(cat "$log")"
runtree >/dev/null && runtree --check >/dev/null || fail "a run over installed readers failed"
[ "$(grep -c '^npm' "$log")" -eq 1 ] || fail "npm ran again with the readers in place: $(cat "$log")"
echo '{"lockfileVersion": 3, "changed": true}' >"$tree/tests/support/pdf_readers/package-lock.json"
if runtree --check >/dev/null; then fail "--check passed with the lock file changed"; fi
runtree >/dev/null || fail "the run after a lock change failed"
[ "$(grep -c '^npm ci' "$log")" -eq 2 ] || fail "no npm ci after the lock file changed: $(cat "$log")"
echo "install-deps: all checks passed"
