#!/usr/bin/env bash
# Fails when an include goes against the layers: the core (src/core) includes no Qt header and
# nothing from src/gui or src/cli; the command-line tool (src/cli) includes nothing from src/gui; the
# Python module (src/python) is a client of the core alone: no Qt, nothing from src/gui or src/cli.
# Usage: check-layers.sh [ROOT] (ROOT defaults to the repository). Prints FILE:LINE: INCLUDE per fault.
set -euo pipefail

root=${1:-"$(dirname "$0")/.."}
cd "$root"

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
# <QWidget>, <QtCore/QString>, <qglobal.h>, "QString"...
qt="${include}[<\"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>\"]*|q[a-z0-9_]*\\.h)[>\"]"
# "gui/editor/frmLevelEdit.h", <src/gui/...>, "../../gui/..."
gui="${include}[<\"]([.]{1,2}/)*(src/)?gui/"
cli="${include}[<\"]([.]{1,2}/)*(src/)?cli/"

faults=0

# check FOLDER PATTERN REASON
check() {
    local folder=$1 pattern=$2 reason=$3 hit file line text
    [ -d "$folder" ] || return 0
    while IFS= read -r hit; do
        file=${hit%%:*}
        hit=${hit#*:}
        line=${hit%%:*}
        text=${hit#*:}
        text=${text#"${text%%[![:space:]]*}"}
        echo "$file:$line: $text: $reason" >&2
        faults=$((faults + 1))
    done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' "$pattern" "$folder" |
        sort || true)
}

check src/core "$qt" "the core includes no Qt header"
check src/core "$gui" "the core includes nothing from src/gui"
check src/core "$cli" "the core includes nothing from src/cli"
check src/cli "$gui" "the command-line tool includes nothing from src/gui"
check src/python "$qt" "the Python module includes no Qt header"
check src/python "$gui" "the Python module includes nothing from src/gui"
check src/python "$cli" "the Python module includes nothing from src/cli"

if [ "$faults" -ne 0 ]; then
    echo "check-layers: $faults include(s) against the layers" >&2
    exit 1
fi
echo "check-layers: the includes keep to the layers"
