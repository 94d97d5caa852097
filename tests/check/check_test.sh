#!/usr/bin/env bash
# Runs the built vhtool-check on the example stack (nothing to report) and on a broken menu
# definition (the exact lines), and checks its exit statuses.
#
# Usage: check_test.sh VHTOOL_CHECK SOURCE_DIR
set -uo pipefail

check=$1
source_dir=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vhtool-check-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# 1. The examples. A program the example menu names may be missing on a build machine; only that
# is tolerated, and then the test is skipped rather than passed.
"$check" "$source_dir/examples/properties.ini" "$source_dir/examples/vhtool/vhtool.json" \
  >"$scratch/out" 2>"$scratch/err"
status=$?
if [[ $status -eq 1 ]] && ! grep -qv ': warning: .*not found in PATH$' "$scratch/out"; then
  cat "$scratch/out"
  echo "SKIP: a program of the example menu is not installed here"
  exit 77
fi
[[ $status -eq 0 && ! -s "$scratch/out" && ! -s "$scratch/err" ]] ||
  fail "examples: exit status $status, output: $(cat "$scratch/out" "$scratch/err")"
echo "ok: examples: nothing found, exit 0"

# 2. A broken menu definition: every problem, in file order.
broken="$source_dir/tests/check/broken.json"
"$check" "$source_dir/examples/properties.ini" "$broken" >"$scratch/out" 2>"$scratch/err"
status=$?
cat >"$scratch/want" <<WANT
$broken:4:16: error: [0].Cli: empty word from doubled blanks; words are separated by single blanks
$broken:5:5: warning: unknown key "Sucess"; did you mean "Success"?
$broken:6:17: error: [0].PrintOut: expected true or false, found a string
$broken:8:3: error: [1]: the entry can do nothing: no SubOptions, no Cli, neither Exit nor Optional
$broken:15:18: error: [2].Args[0].Envar: "T Z" is not a variable name (a letter or _, then letters, digits or _)
$broken:15:44: error: [2].Args[0].Value: a yes/no argument (IsBoolean) takes no Value; its answer is Valuebool
$broken:17:5: error: key "Title" given twice; the first, at 12:5, is ignored
$broken:22:25: error: [3].SuccessCodes[1]: 256 is no exit status (0 to 255), so no run can end with it
WANT
diff -u "$scratch/want" "$scratch/out" || fail "broken menu: unexpected lines"
[[ $status -eq 1 ]] || fail "broken menu: exit status $status, expected 1"
[[ ! -s "$scratch/err" ]] || fail "broken menu: standard error: $(cat "$scratch/err")"
echo "ok: broken menu: the expected lines, exit 1"

# 3. Text from the files that a terminal would act on, or that a C string would end at: every
# finding is printed whole, with the control characters escaped.
printf '[General]\nbase_stack_name = N\nbase_stack_key = k\naudit = Syslog\n' >"$scratch/p.ini"
cat >"$scratch/m.json" <<'JSON'
[{"Cli": "ls", "Args": [{"Pattern": "a\u0000|b"}]},
 {"Cli": "ls", "\u001b]0;PWNED\u0007": 1, "Sucess": "ok"}]
JSON
"$check" "$scratch/p.ini" "$scratch/m.json" >"$scratch/out" 2>"$scratch/err"
status=$?
[[ $status -eq 1 ]] || fail "control characters: exit status $status, expected 1"
[[ ! -s "$scratch/err" ]] || fail "control characters: standard error: $(cat "$scratch/err")"
if LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$scratch/out"); then
  fail "control characters: a raw control character in: $(cat -v "$scratch/out")"
fi
[[ $(wc -l <"$scratch/out") -eq 4 ]] || fail "control characters: not 4 lines: $(cat "$scratch/out")"
grep -qxF "$scratch/p.ini:4:1: error: key \"audit\" has value \"Syslog\"; vhtool takes only \"syslog\", or no such key to record nothing" "$scratch/out" ||
  fail "control characters: audit line missing: $(cat "$scratch/out")"
grep -qF '[0].Args[0].Pattern: "a\u0000|b"' "$scratch/out" ||
  fail "control characters: the NUL not escaped: $(cat "$scratch/out")"
grep -qxF "$scratch/m.json:2:16: warning: unknown key \"\\u001b]0;PWNED\\u0007\"" "$scratch/out" ||
  fail "control characters: the escape sequence not escaped: $(cat "$scratch/out")"
grep -qxF "$scratch/m.json:2:43: warning: unknown key \"Sucess\"; did you mean \"Success\"?" "$scratch/out" ||
  fail "control characters: the finding after them is lost: $(cat "$scratch/out")"
echo "ok: control characters: escaped, every finding kept, exit 1"

# 4. A file that cannot be read.
"$check" "$scratch/missing.ini" "$source_dir/examples/vhtool/vhtool.json" >"$scratch/out" 2>"$scratch/err"
status=$?
[[ $status -eq 2 ]] || fail "missing file: exit status $status, expected 2"
grep -qx "vhtool-check: $scratch/missing.ini: No such file or directory" "$scratch/err" ||
  fail "missing file: standard error: $(cat "$scratch/err")"
echo "ok: missing file: reason on standard error, exit 2"

# 5. The drop-ins beside the menu definition: each checked after it, in the byte order of their
# names, only *.json and no hidden file; one that vhtool leaves out is reported like a file that
# cannot be read.
mkdir -p "$scratch/menu/vhtool.json.d"
printf '[{"Title": "Exit", "Exit": true}]\n' >"$scratch/menu/vhtool.json"
dropins="$scratch/menu/vhtool.json.d"
printf '[{"Title": "Web", "SubOptions": [{"Title": "Status", "Exit": true, "Sucess": "up"}]}]\n' \
  >"$dropins/20-web.json"
printf '[{"Title": "Lost", "Exit": true},\n' >"$dropins/10-broken.json"
printf '[1]\n' >"$dropins/.10-hidden.json"
printf '[1]\n' >"$dropins/30-notes.txt"
"$check" "$source_dir/examples/properties.ini" "$scratch/menu/vhtool.json" >"$scratch/out" 2>"$scratch/err"
status=$?
cat >"$scratch/want" <<WANT
$dropins/10-broken.json:2:1: error: syntax error: expected a value, found the end of the file
$dropins/20-web.json:1:68: warning: unknown key "Sucess"; did you mean "Success"?
WANT
diff -u "$scratch/want" "$scratch/out" || fail "drop-ins: unexpected lines"
[[ $status -eq 1 ]] || fail "drop-ins: exit status $status, expected 1"
[[ ! -s "$scratch/err" ]] || fail "drop-ins: standard error: $(cat "$scratch/err")"
ln -s nowhere.json "$dropins/40-dangling.json"
"$check" "$source_dir/examples/properties.ini" "$scratch/menu/vhtool.json" >"$scratch/out" 2>"$scratch/err"
status=$?
[[ $status -eq 2 ]] || fail "dangling drop-in: exit status $status, expected 2"
grep -qx "vhtool-check: $dropins/40-dangling.json: No such file or directory" "$scratch/err" ||
  fail "dangling drop-in: standard error: $(cat "$scratch/err")"
[[ $(wc -l <"$scratch/out") -eq 2 ]] || fail "dangling drop-in: the others unchecked: $(cat "$scratch/out")"
echo "ok: drop-ins: each checked in order, one left out on standard error, exit 1 and 2"

echo "PASS"
