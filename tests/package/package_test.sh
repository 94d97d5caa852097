#!/usr/bin/env bash
# Builds the Debian package into a temporary directory, checks what it holds, has lintian check it
# (installing the Debian package lintian first when it is missing), unpacks it into a scratch root
# and runs the binary from there: once without configuration files, then on the example stack that
# the package installs.
#
# Usage: package_test.sh BUILD_DIR [CPACK] [RUNTIME_LINKED_IN]
#   RUNTIME_LINKED_IN  ON (the default) when the build links the C++ runtime into the binaries
set -euo pipefail

build_dir=$(cd "$1" && pwd)
cpack=${2:-cpack}
runtime_linked_in=${3:-ON}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The tool prefers its default paths; with a real configuration on this machine the runs below
# would read that instead of the fallbacks.
for default in /opt/vorlund/properties.ini /opt/vorlund/vhtool/vhtool.json; do
  if [[ -e "$default" ]]; then
    echo "SKIP: $default exists on this machine"
    exit 77
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vhtool-package-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# 1. Build the package.
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "ok: built $(basename "$deb")"

# 2. Its control fields.
[[ $(dpkg-deb -f "$deb" Package) == vhtool ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Section) == admin ]] || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libc6* && "$depends" == *libncursesw6* ]] || fail "Depends lacks libc6 or libncursesw6: $depends"
# The C++ runtime and the libraries written in C++ are linked in, for a quicker start; a sanitized
# build links the shared runtime its sanitizers expect, and only RE2 is linked in there.
[[ "$depends" != *libre2* ]] || fail "Depends holds RE2's shared library: $depends"
if [[ "$runtime_linked_in" == ON ]]; then
  [[ "$depends" != *libstdc++* ]] || fail "Depends holds the shared C++ runtime: $depends"
fi
echo "ok: control fields (Depends: $depends)"

# 3. Its contents.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$scratch/contents"
for path in usr/bin/vhtool \
            usr/bin/vhtool-check \
            usr/share/man/man1/vhtool.1.gz \
            usr/share/man/man1/vhtool-check.1.gz \
            usr/share/man/man5/vhtool.json.5.gz \
            usr/share/doc/vhtool/README.md \
            usr/share/doc/vhtool/copyright \
            usr/share/doc/vhtool/changelog.gz \
            usr/share/doc/vhtool/vhtool.schema.json \
            usr/share/doc/vhtool/examples/properties.ini \
            usr/share/doc/vhtool/examples/vhtool/vhtool.json; do
  grep -qx "$path" "$scratch/contents" || { cat "$scratch/contents" >&2; fail "missing $path"; }
done
if grep -q '^opt' "$scratch/contents"; then
  cat "$scratch/contents" >&2
  fail "the package installs under /opt"
fi
echo "ok: contents"

# 4. Lintian: no error and no warning; informational tags are shown too, for whoever reads the log.
# Only this test needs it, so it is installed here, and only when missing.
if [[ $(dpkg-query -W -f='${Status}' lintian 2>/dev/null || true) != "install ok installed" ]]; then
  echo "Installing the Debian package lintian"
  "$(dirname "$0")/../../scripts/apt-install" lintian >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "could not install lintian"; }
fi
lintian_status=0
lintian --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian.out" 2>&1 ||
  lintian_status=$?
cat "$scratch/lintian.out"
if grep -qE '^[EW]: ' "$scratch/lintian.out"; then
  fail "lintian reports errors or warnings"
fi
# Without an E: or W: line, any status but 0 means that lintian itself failed.
[[ $lintian_status -eq 0 ]] || fail "lintian: exit status $lintian_status"
echo "ok: lintian: no errors, no warnings"

# 5. Unpack it and run the binary from the scratch root.
root="$scratch/root"
dpkg -x "$deb" "$root"
vhtool="$root/usr/bin/vhtool"
[[ -x "$vhtool" ]] || fail "usr/bin/vhtool is not executable"
gzip -t "$root/usr/share/man/man1/vhtool.1.gz" "$root/usr/share/man/man5/vhtool.json.5.gz" ||
  fail "a man page is not gzip-compressed"
doc="$root/usr/share/doc/vhtool"
grep -qx 'License: Apache-2.0' "$doc/copyright" || fail "copyright: no License: Apache-2.0"
grep -qx 'Upstream-Contact: vhtool maintainers <vhtool@localhost>' "$doc/copyright" ||
  fail "copyright: no Upstream-Contact with an address"
[[ $(zcat "$doc/changelog.gz" | head -1) == "vhtool ($(dpkg-deb -f "$deb" Version)) "* ]] ||
  fail "changelog.gz: the first entry is not of the package's version"
echo "ok: copyright and changelog"

# The checker from the package: the example stack it installs has nothing to report (a program
# of the example menu missing on this machine may only give warnings), a broken file has.
check="$root/usr/bin/vhtool-check"
[[ -x "$check" ]] || fail "usr/bin/vhtool-check is not executable"
gzip -t "$root/usr/share/man/man1/vhtool-check.1.gz" || fail "vhtool-check.1 is not gzip-compressed"
examples="$root/usr/share/doc/vhtool/examples"
check_status=0
env -i PATH=/usr/bin:/bin "$check" "$examples/properties.ini" "$examples/vhtool/vhtool.json" \
  >"$scratch/check.out" 2>&1 || check_status=$?
if ! [[ $check_status -eq 0 || ($check_status -eq 1 &&
  -z $(grep -v ': warning: .*not found in PATH$' "$scratch/check.out")) ]]; then
  fail "vhtool-check on the examples: exit status $check_status: $(cat "$scratch/check.out")"
fi
echo '[{"Title": "nothing"}]' >"$scratch/broken.json"
check_status=0
"$check" "$examples/properties.ini" "$scratch/broken.json" >"$scratch/check.out" 2>&1 ||
  check_status=$?
grep -qx "$scratch/broken.json:1:2: error: \[0\]: the entry can do nothing: no SubOptions, no Cli, neither Exit nor Optional" \
  "$scratch/check.out" || fail "vhtool-check on a broken file: $(cat "$scratch/check.out")"
[[ $check_status -eq 1 ]] || fail "vhtool-check on a broken file: exit status $check_status"
echo "ok: vhtool-check: examples clean, a broken file reported, exit 1"

run() { # run WORKDIR TERM: runs the unpacked binary, output in $scratch/stdout and stderr
  local status=0
  (cd "$1" && env -i PATH=/usr/bin:/bin TERM="$2" LANG=C.UTF-8 \
     timeout 10 "$vhtool" </dev/null >"$scratch/stdout" 2>"$scratch/stderr") || status=$?
  echo "$status"
}

# run_on_terminal WORKDIR TERM: the same on a terminal of its own (script(1) gives it one), with
# Escape typed until the tool has ended: it ends the tool on its root menu, and one typed before
# the tool has taken the terminal over may be dropped. All output in $scratch/stdout.
run_on_terminal() {
  local status=0
  (cd "$1" && { trap '' PIPE; while printf '\033' 2>/dev/null; do sleep 0.2; done; } |
     env -i PATH=/usr/bin:/bin TERM="$2" LANG=C.UTF-8 \
     timeout 10 script -qfec "$vhtool" /dev/null >"$scratch/stdout" 2>&1) || status=$?
  echo "$status"
}

# Without configuration files: the properties file's fallback is reported.
mkdir "$scratch/empty"
status=$(run "$scratch/empty" xterm)
grep -qx "could not find properties file ./properties.ini" "$scratch/stdout" ||
  fail "no properties file: stdout was: $(cat "$scratch/stdout")"
[[ $status -eq 1 ]] || fail "no properties file: exit status $status, expected 1"
echo "ok: without configuration: could not find properties file ./properties.ini, exit 1"

# The example stack from the package, copied into the working directory.
work="$scratch/work"
mkdir -p "$work/vhtool"
cp "$root/usr/share/doc/vhtool/examples/properties.ini" "$work/"
cp "$root/usr/share/doc/vhtool/examples/vhtool/vhtool.json" "$work/vhtool/"

# No terminal at all: the properties were read, then the screen is refused.
status=$(run "$work" xterm)
grep -qx "standard input is not a terminal" "$scratch/stderr" ||
  fail "no terminal: stderr was: $(cat "$scratch/stderr")"
[[ $status -eq 1 ]] || fail "no terminal: exit status $status, expected 1"
[[ ! -s $scratch/stdout ]] || fail "no terminal: something was written on standard output"
echo "ok: examples without a terminal: standard input is not a terminal, exit 1"

# An unknown terminal: the screen cannot be created.
status=$(run_on_terminal "$work" nope)
grep -aq "terminal entry not found" "$scratch/stdout" ||
  fail "TERM=nope: output was: $(cat "$scratch/stdout")"
[[ $status -eq 1 ]] || fail "TERM=nope: exit status $status, expected 1"
echo "ok: examples with TERM=nope: terminal entry not found, exit 1"

# A known terminal: the root menu of the example stack is drawn, then Escape ends the tool.
status=$(run_on_terminal "$work" xterm)
[[ $status -eq 0 ]] || fail "examples with TERM=xterm: exit status $status, expected 0"
grep -aq "Debian Server Frequently Run Commands" "$scratch/stdout" ||
  fail "examples with TERM=xterm: the stack's title was not drawn"
grep -aq "Disk usage" "$scratch/stdout" ||
  fail "examples with TERM=xterm: the first entry of the menu definition was not drawn"
echo "ok: examples with TERM=xterm: root menu drawn, exit 0"

# The same without the menu definition: its fallback is reported.
rm "$work/vhtool/vhtool.json"
status=$(run_on_terminal "$work" xterm)
grep -aq "could not find vhtool.json file ./vhtool/vhtool.json" "$scratch/stdout" ||
  fail "no menu definition: the fallback path was not reported"
[[ $status -eq 1 ]] || fail "no menu definition: exit status $status, expected 1"
echo "ok: without a menu definition: could not find vhtool.json file ./vhtool/vhtool.json, exit 1"

echo "PASS"
