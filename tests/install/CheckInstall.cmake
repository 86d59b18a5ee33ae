# Installs the build at BUILD_DIR under a fresh prefix STAGE and checks the tree: every file the
# installation promises is there (the desktop entry naming the program and the ROM type, the icons
# PNGs of their folders' sizes), nothing of the build's own (tests, tools, the sample ROM) came
# along, and the installed programs run; the Python module, when built, is imported from the tree
# and finds the installed definitions file.
# cmake -DBUILD_DIR=... -DSTAGE=... -DWITH_GUI=ON|OFF -DWITH_CLI=ON|OFF
#   [-DPYTHON_MODULE=lib/python3/dist-packages/tessary...so -DSAMPLE_ROM=... [-DPYTHON=python3]]
#   -P CheckInstall.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(sizes 16 32 48 64 128 256)
set(expected share/tessary/objdef.ini share/doc/tessary/README.md)
if(WITH_CLI)
  list(APPEND expected bin/tessary-cli)
endif()
if(WITH_GUI)
  list(APPEND expected bin/tessary share/applications/tessary.desktop)
  foreach(size ${sizes})
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tessary.png)
  endforeach()
endif()

if(PYTHON_MODULE)
  list(APPEND expected ${PYTHON_MODULE})
endif()

file(GLOB_RECURSE installed RELATIVE ${STAGE} ${STAGE}/*)
# The preview pictures come as the build makes them; only their folder is fixed.
list(FILTER installed EXCLUDE REGEX "^share/tessary/previews/")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  message(FATAL_ERROR "The installed tree differs.\n  missing: ${missing}\n  not expected: ${extra}")
endif()

if(WITH_GUI)
  # Read whole, as the entry's values hold semicolons, which CMake's lists split at.
  file(READ ${STAGE}/share/applications/tessary.desktop entry)
  foreach(line "Name=Tessary Editor" "Exec=tessary %f" "Icon=tessary" "Categories=Game\\;Development\\;"
          "MimeType=application/x-nintendo-ds-rom\\;")
    string(REPLACE "\\;" ";" line "${line}")
    string(FIND "${entry}" "\n${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "The desktop entry lacks the line \"${line}\"")
    endif()
  endforeach()
  # Each icon is a PNG of its folder's size: the signature, then IHDR's width and height.
  foreach(size ${sizes})
    file(READ ${STAGE}/share/icons/hicolor/${size}x${size}/apps/tessary.png header LIMIT 24 HEX)
    math(EXPR hexSize "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING ${hexSize} 2 -1 digits)
    string(LENGTH ${digits} length)
    math(EXPR pad "8 - ${length}")
    string(REPEAT 0 ${pad} zeros)
    string(TOLOWER ${zeros}${digits} field)
    if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452${field}${field}$")
      message(FATAL_ERROR "The ${size}x${size} icon is not a ${size}x${size} PNG: ${header}")
    endif()
  endforeach()
endif()

# The installed programs run: both answer --version.
set(programs)
if(WITH_CLI)
  list(APPEND programs tessary-cli)
endif()
if(WITH_GUI)
  list(APPEND programs tessary)
endif()
foreach(program ${programs})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${STAGE}/bin/${program} --version
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The installed ${program} does not run: ${result}")
  endif()
endforeach()
# The installed module imports from the tree and reads the installed definitions file.
if(PYTHON_MODULE AND PYTHON)
  get_filename_component(moduleDir ${STAGE}/${PYTHON_MODULE} DIRECTORY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${moduleDir} PYTHONDONTWRITEBYTECODE=1
      ${PYTHON} -c "import tessary; print(tessary.__file__); print(tessary.open_rom('${SAMPLE_ROM}').definitions)"
    RESULT_VARIABLE result OUTPUT_VARIABLE found ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The installed Python module does not import: ${errors}")
  endif()
  if(NOT found STREQUAL "${STAGE}/${PYTHON_MODULE}\n${STAGE}/share/tessary/objdef.ini\n")
    message(FATAL_ERROR "The installed Python module is not the one imported, or does not read the installed "
      "definitions file:\n${found}")
  endif()
endif()
file(REMOVE_RECURSE ${STAGE})
