#!/usr/bin/env bash
# The layering of src/, checked include by include (docs/design.md, Layering):
#   - only src/platform includes the third-party libraries (SDL, Box2D, SQLite,
#     nettle, curl, nlohmann json);
#   - src/platform includes no game header, and its services not the engine;
#   - nothing includes the app, and the game's subsystems not the scenes;
#   - the arrows between subsystems that would run upwards:
#     core -> presentation, core -> economy, player -> hazards, player -> skills;
#   - src/platform names no control, tag or scene of the game as text: the game
#     hands the engine its rules (scenes/game_control_policy.h). Refused there: a
#     name the game gives an object or a tag, written in quotes; a quoted name
#     pressed, compared as a tag or set as one; a build index compared with or
#     loaded by number.
# Prints one line per offending include, naming the file, and fails if any.
# Usage: scripts/check_layers.sh [SOURCE_ROOT]   (default: the repository)
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root/src" || { echo "check_layers: no src/ under $root" >&2; exit 2; }

# Every folder of src/ but the platform, the scenes and the app is a subsystem of the game.
game=$(find . -mindepth 1 -maxdepth 1 -type d ! -name platform ! -name scenes ! -name app \
  -printf '%f|' | sed 's/|$//')
game=${game:-core}
failures=0
fail() {
  echo "layering: src/$1: $2" >&2
  failures=$((failures + 1))
}

# Which folders a folder must not include, and why.
forbidden() {
  case "$1" in
    platform/services) echo "^(app|scenes|$game|platform/(engine|headless|sdl))/|the services sit below the engine and the game" ;;
    platform/*) echo "^(app|scenes|$game)/|the engine layer includes no game header" ;;
    core) echo "^(app|scenes|presentation|economy)/|core sits below presentation and the economy (use an event or a callback)" ;;
    player) echo "^(app|scenes|hazards|skills)/|the player sits below the hazards and the skills (use an event or a callback)" ;;
    scenes) echo "^app/|the scenes sit below the app" ;;
    app) echo "" ;;
    *) echo "^(app|scenes)/|the game's subsystems sit below the scenes and the app" ;;
  esac
}

declare -A rules
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
while IFS= read -r hit; do
  file=${hit%%:*}
  line=${hit#*:}
  [[ $line =~ $include_re ]] || continue
  bracket=${BASH_REMATCH[1]}
  header=${BASH_REMATCH[2]}
  case "$file" in
    platform/*) folder=${file#platform/} folder=platform/${folder%%/*} ;;
    *) folder=${file%%/*} ;;
  esac
  if [ "$bracket" = "<" ]; then
    if [[ $folder != platform/* && $header =~ ^(SDL|box2d/|sqlite3|nettle/|curl/|nlohmann/) ]]; then
      fail "$file" "includes <$header>; only src/platform includes third-party headers"
    fi
    continue
  fi
  [ -n "${rules[$folder]+set}" ] || rules[$folder]=$(forbidden "$folder")
  rule=${rules[$folder]}
  pattern=${rule%|*}
  if [ -n "$pattern" ] && [[ $header =~ $pattern ]]; then
    fail "$file" "includes \"$header\": ${rule##*|}"
  fi
done < <(grep -rHE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
  '^[[:space:]]*#[[:space:]]*include' . | sed 's#^\./##')

# The game's own names for its objects and tags, as the game's code writes them.
names=$(grep -rhoE --include='*.h' --include='*.cpp' \
  '(ui::(button|toggle|slider)|createObject|setTag|compareTag)\([^")]*"[A-Za-z0-9_ ]+"' \
  $(find . -mindepth 1 -maxdepth 1 -type d ! -name platform -printf '%f ') 2>/dev/null |
  grep -oE '"[A-Za-z0-9_ ]+"' | sort -u)
by_text='(pressControl|compareTag|setTag)[[:space:]]*\([[:space:]]*"'
by_number='buildIndex\(\)[[:space:]]*(==|!=|<=|>=|<|>)[[:space:]]*[0-9]|[0-9][[:space:]]*(==|!=)[[:space:]]*[A-Za-z_.>()-]*buildIndex\(\)|loadScene\([[:space:]]*[0-9]'
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  code=${rest#*:}
  code=${code%%//*}  # a comment may name them
  found=
  if [[ $code =~ $by_text || $code =~ $by_number ]]; then
    found=${BASH_REMATCH[0]}
  else
    while IFS= read -r name; do
      [[ -n $name && $code == *"$name"* ]] && { found=$name; break; }
    done <<<"$names"
  fi
  [ -n "$found" ] &&
    fail "$file" "line ${rest%%:*} names the game's $found; the game hands its rules to the engine (scenes/game_control_policy.h)"
done < <({
  grep -rnHE --include='*.h' --include='*.cpp' "$by_text|$by_number" platform
  [ -z "$names" ] || grep -rnHF --include='*.h' --include='*.cpp' -e "$names" platform
} 2>/dev/null | sort -u)

if [ "$failures" -gt 0 ]; then
  echo "layering: $failures include(s) or name(s) against the layering (docs/design.md)" >&2
  exit 1
fi
