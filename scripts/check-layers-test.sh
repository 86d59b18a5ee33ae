#!/usr/bin/env bash
# The test of check-layers.sh: a small tree that keeps to the layers passes, and each kind of
# crossing include fails with the file, the line and the include named.
set -euo pipefail

script="$(cd "$(dirname "$0")" && pwd)/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

fail() {
    echo "check-layers-test: $*" >&2
    failures=$((failures + 1))
}

# A tree that keeps to the layers: the core includes the standard library and itself, the command-line
# tool includes the core, the desktop program includes Qt, the core and the command-line tool's nothing.
mkdir -p "$tree/src/core/rom" "$tree/src/cli" "$tree/src/gui/app" "$tree/src/python"
printf '#include <vector>\n#include "core/rom/Rom.h"\n// #include <QString> in a comment\n' \
    >"$tree/src/core/rom/Rom.cpp"
printf '#include "core/rom/Rom.h"\n#include <CLI/CLI.hpp>\n' >"$tree/src/cli/main.cpp"
printf '#include <QWidget>\n#include "core/rom/Rom.h"\n#include "cli/Thing.h"\n' >"$tree/src/gui/app/main.cpp"
printf '#include <pybind11/pybind11.h>\n#include "core/rom/Rom.h"\n#include "python/Bindings.h"\n' \
    >"$tree/src/python/Module.cpp"
if ! out=$(bash "$script" "$tree" 2>&1); then
    fail "a tree that keeps to the layers failed: $out"
fi

# expect_fault FILE LINE TEXT INCLUDE: adds FILE holding TEXT at line LINE, expects a failure naming
# FILE:LINE and INCLUDE, then removes FILE again.
expect_fault() {
    local file=$1 line=$2 text=$3 include=$4 out
    mkdir -p "$(dirname "$tree/$file")"
    { for ((i = 1; i < line; i++)); do echo '#include <cstdint>'; done; echo "$text"; } >"$tree/$file"
    if out=$(bash "$script" "$tree" 2>&1); then
        fail "$file with '$text' passed"
    elif ! grep -qF "$file:$line: $include" <<<"$out"; then
        fail "$file with '$text': the message does not name $file:$line: $include: $out"
    fi
    rm -f "$tree/$file"
}

expect_fault src/core/level/Level.h 3 '#include <QString>' '#include <QString>'
expect_fault src/core/gfx/Palette.cpp 1 '#  include <QtGui/QColor>' '#  include <QtGui/QColor>'
expect_fault src/core/edit/Edit.cpp 2 '#include <qglobal.h>' '#include <qglobal.h>'
expect_fault src/core/view/View.cpp 4 '#include "gui/widgets/Prompter.h"' '#include "gui/widgets/Prompter.h"'
expect_fault src/core/defs/Defs.cpp 2 '#include "../../cli/Commands.h"' '#include "../../cli/Commands.h"'
expect_fault src/python/Values.cpp 2 '#include <QString>' '#include <QString>'
expect_fault src/python/Document.cpp 3 '#include "gui/editor/Session.h"' '#include "gui/editor/Session.h"'
expect_fault src/python/Rom.cpp 1 '#include "cli/CliCommon.h"' '#include "cli/CliCommon.h"'
expect_fault src/cli/DumpCommand.cpp 5 '#include "gui/editor/frmLevelEdit.h"' '#include "gui/editor/frmLevelEdit.h"'

if [ "$failures" -ne 0 ]; then
    echo "check-layers-test: $failures case(s) failed" >&2
    exit 1
fi
echo "check-layers-test: every case passed"
