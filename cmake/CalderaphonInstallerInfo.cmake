# The installer information file the About overlay reads from the product's
# folder beside vpdatex: bin/"CALDERAPHON VST.nfo", the set-up's name on the
# first line and the version word on the second, eight hex digits with major,
# minor and patch in bytes 3, 2 and 1 (1.7.0 is 01070000). The version is the
# project's own, so the file and the build never disagree. scripts/setup.sh
# installs it; Windows users copy it with vpdatex.
set(CALDERAPHON_INSTALLER_NAME "CALDERAPHON set-up")

set(_word 0)
foreach(_part MAJOR MINOR PATCH)
  set(_value "${PROJECT_VERSION_${_part}}")
  if(_value STREQUAL "")
    set(_value 0)
  endif()
  if(_value GREATER 255)
    message(FATAL_ERROR "the installer information holds a version part in one byte: ${_part} is ${_value}")
  endif()
  math(EXPR _word "(${_word} << 8) | ${_value}")
endforeach()
math(EXPR _word "${_word} << 8" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX REPLACE "^0x" "" _hex "${_word}")
string(TOUPPER "${_hex}" _hex)
string(LENGTH "${_hex}" _length)
math(EXPR _padding "8 - ${_length}")
string(REPEAT "0" ${_padding} _zeros)
set(CALDERAPHON_INSTALLER_VERSION_WORD "${_zeros}${_hex}")

file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/bin/CALDERAPHON VST.nfo"
     CONTENT "${CALDERAPHON_INSTALLER_NAME}\n${CALDERAPHON_INSTALLER_VERSION_WORD}\n")
