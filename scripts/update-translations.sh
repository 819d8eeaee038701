#!/usr/bin/env bash
# Brings the interface translations (app/resources/translations/*.ts) in step with the texts of
# the code: lupdate adds each new text as unfinished and drops the texts the code no longer has.
#   scripts/update-translations.sh          update the .ts files in the tree
#   scripts/update-translations.sh --check  change nothing; fail when a text of the code is
#                                           missing from a .ts file, a .ts file holds a text the
#                                           code no longer has, or a translation is unfinished,
#                                           or the code joins a translated text with "+"
# The build makes the .qm files of the resources from the .ts files (lrelease).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
LANGUAGES=(chinese:zh_CN japanese:ja)
TS_DIR="$ROOT/app/resources/translations"

update() { # <ts file> <language>
  # No source locations: a file then changes only when a text does, not whenever code moves.
  "$LUPDATE" -silent -I "$ROOT" -locations none -no-obsolete -target-language "$2" \
    "$ROOT/app" "$ROOT/engine" -ts "$1"
}

if [ "${1:-}" != --check ]; then
  for entry in "${LANGUAGES[@]}"; do
    update "$TS_DIR/${entry%%:*}.ts" "${entry#*:}"
  done
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for entry in "${LANGUAGES[@]}"; do
  name=${entry%%:*}
  cp "$TS_DIR/$name.ts" "$work/$name.ts"
  update "$work/$name.ts" "${entry#*:}"
  if ! diff -u "$TS_DIR/$name.ts" "$work/$name.ts" >"$work/$name.diff"; then
    echo "$name.ts is not in step with the code (run scripts/update-translations.sh):"
    grep '^[-+] *<source>' "$work/$name.diff" || cat "$work/$name.diff"
    status=1
  fi
  unfinished=$(grep -c 'type="unfinished"' "$work/$name.ts" || true)
  if [ "$unfinished" != 0 ]; then
    echo "$name.ts: $unfinished texts without a finished translation:"
    grep -B2 'type="unfinished"' "$work/$name.ts" | grep '<source>' || true
    status=1
  fi
done

# A translated text with a value takes it through a placeholder (tr("Closing %1").arg(name)):
# joined with "+", its parts cannot change their order in another language.
joined=$(find "$ROOT/app" "$ROOT/engine" \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 perl -0777 -ne '
    while (/\btr\("(?:[^"\\]|\\.)*"(?:\s*,[^()]*)?\)\s*\+(?![+=])|(?<![+])\+\s*(?:\w+::)?tr\(/g) {
      my $line = 1 + (substr($_, 0, $-[0]) =~ tr/\n//);
      print "$ARGV:$line: ", (split /\n/, substr($_, $-[0]))[0], "\n";
    }')
if [ -n "$joined" ]; then
  echo "Translated texts joined with \"+\" (give the value through a placeholder, \"%1\"):"
  echo "${joined//$ROOT\//}"
  status=1
fi
exit $status
