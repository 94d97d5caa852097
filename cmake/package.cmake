# SPDX-License-Identifier: Apache-2.0
# The Debian package: install rules, CPack (DEB) and, with BUILD_TESTING, the tests of the package
# and of the JSON Schema. Building the package needs dpkg-dev (dpkg-shlibdeps) and file, none of
# the test libraries. Everything is installed under the packaging prefix /usr; nothing goes to
# /opt, where the administrator keeps the stack's own configuration files.

include(GNUInstallDirs)

set(VHTOOL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/vhtool")

# Man pages, compressed as Debian installs them (-n: no name or time stamp, so builds repeat).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(VHTOOL_MAN_PAGES docs/man/vhtool.1 docs/man/vhtool-check.1 docs/man/vhtool.json.5)
set(VHTOOL_MAN_GZ)
foreach(page IN LISTS VHTOOL_MAN_PAGES)
  get_filename_component(name "${page}" NAME)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/man"
    COMMAND ${GZIP_PROGRAM} -9 -n -c "${CMAKE_CURRENT_SOURCE_DIR}/${page}" > "${out}"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${page}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND VHTOOL_MAN_GZ "${out}")
endforeach()
add_custom_target(vhtool_man ALL DEPENDS ${VHTOOL_MAN_GZ})

# Who answers for the package, in the control file, the copyright file and the changelog.
set(VHTOOL_MAINTAINER "vhtool maintainers <vhtool@localhost>")

# The copyright file that Debian expects in every package's documentation directory, in the
# machine-readable format; the licence's full text is in Debian's common-licenses.
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/copyright" CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vhtool
Upstream-Contact: @VHTOOL_MAINTAINER@

Files: *
Copyright: 2026 vhtool maintainers
License: Apache-2.0

License: Apache-2.0
 Licensed under the Apache License, Version 2.0 (the \"License\");
 you may not use this file except in compliance with the License.
 You may obtain a copy of the License at
 .
 https://www.apache.org/licenses/LICENSE-2.0
 .
 Unless required by applicable law or agreed to in writing, software
 distributed under the License is distributed on an \"AS IS\" BASIS,
 WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
 See the License for the specific language governing permissions and
 limitations under the License.
 .
 On Debian systems, the complete text of the Apache License, Version 2.0
 can be found in /usr/share/common-licenses/Apache-2.0.
" @ONLY)

# The Debian changelog of the package, compressed like the man pages. Its date is fixed, not the
# time of the build, so that packages repeat. The version has no Debian revision, which makes the
# package a native one: its changelog is changelog.gz, not changelog.Debian.gz.
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/changelog" CONTENT
"vhtool (@PROJECT_VERSION@) unstable; urgency=medium

  * First release: the full-screen menu vhtool, the checker vhtool-check, their
    man pages and an example stack.

 -- @VHTOOL_MAINTAINER@  Wed, 16 Dec 2026 00:00:00 +0000
" @ONLY)
set(VHTOOL_CHANGELOG_GZ "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz")
# Compressed when configuring: its text changes only with this file, and the package then needs no
# build target of its own for it.
execute_process(
  COMMAND ${GZIP_PROGRAM} -9 -n -c "${CMAKE_CURRENT_BINARY_DIR}/changelog"
  OUTPUT_FILE "${VHTOOL_CHANGELOG_GZ}"
  COMMAND_ERROR_IS_FATAL ANY)

# The maintainer's address is a placeholder until the project has a real one; lintian rejects a
# mail host like localhost, and this says that it is known.
# The example stack repeats "vhtool" in its path because it is laid out as the tool reads a stack,
# properties.ini beside vhtool/vhtool.json: vhtool started in examples/ shows the example menu, and
# the folder copied to /opt/vorlund is a working stack. Renaming the folder would break both.
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/lintian-overrides" CONTENT
"# The maintainer address vhtool@localhost is a placeholder until the project has a real one.
vhtool: bogus-mail-host Maintainer vhtool@localhost
vhtool: bogus-mail-host-in-debian-changelog vhtool@localhost *
# The example stack has the layout vhtool reads, ./vhtool/vhtool.json beside ./properties.ini.
vhtool: repeated-path-segment vhtool [usr/share/doc/vhtool/examples/vhtool/]
" @ONLY)

# Only the component "vhtool" goes into the package, whatever else the build may install.
install(TARGETS vhtool vhtool-check RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT vhtool)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/vhtool.1.gz"
              "${CMAKE_CURRENT_BINARY_DIR}/man/vhtool-check.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT vhtool)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/vhtool.json.5.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man5" COMPONENT vhtool)
install(FILES README.md docs/vhtool.schema.json "${CMAKE_CURRENT_BINARY_DIR}/copyright"
              "${VHTOOL_CHANGELOG_GZ}"
        DESTINATION "${VHTOOL_DOCDIR}" COMPONENT vhtool)
# The README shows the screenshot by this relative path.
install(FILES docs/screenshot.svg
        DESTINATION "${VHTOOL_DOCDIR}/docs" COMPONENT vhtool)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/lintian-overrides" RENAME vhtool
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" COMPONENT vhtool)
install(FILES examples/properties.ini
        DESTINATION "${VHTOOL_DOCDIR}/examples" COMPONENT vhtool)
install(FILES examples/vhtool/vhtool.json
        DESTINATION "${VHTOOL_DOCDIR}/examples/vhtool" COMPONENT vhtool)

set(CPACK_GENERATOR "DEB")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_CURRENT_BINARY_DIR};vhtool;vhtool;/")
set(CPACK_PACKAGE_NAME "vhtool")
set(CPACK_PACKAGE_VENDOR "vhtool maintainers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VHTOOL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen menu of a server's frequently run commands")
set(CPACK_PACKAGE_DESCRIPTION
"vhtool is a full-screen, keyboard-driven terminal tool for Linux server
administrators. Started on a server image (a stack), it shows a menu of that
image's frequently used maintenance commands, asks for the answers a command
needs, and runs it, either captured (a spinner, then a page with its result
and output) or interactively on the terminal. No shell is involved.

The menu comes from /opt/vorlund/vhtool/vhtool.json and the stack's name from
/opt/vorlund/properties.ini; the package installs an example of both under
/usr/share/doc/vhtool/examples/, but no configuration of its own. vhtool-check
reports every problem of both files before they are shipped.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VHTOOL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "admin")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The package test builds the package into a temporary directory, looks inside and runs the
# binary it holds; the schema test validates the example menu definition (with python3-jsonschema).
if(NOT BUILD_TESTING)
  return()
endif()
add_test(NAME package
         COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tests/package/package_test.sh"
                 "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CPACK_COMMAND}" "${VHTOOL_RUNTIME_LINKED_IN}")
# Its time limit allows for installing lintian on a machine that lacks it; a test's own TIMEOUT
# wins over ctest's --timeout.
set_tests_properties(package PROPERTIES LABELS package TIMEOUT 600 SKIP_RETURN_CODE 77)

# Debian's interpreter, where python3-jsonschema lives, before any other on PATH.
find_program(VHTOOL_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT VHTOOL_PYTHON3)
  find_program(VHTOOL_PYTHON3 python3)
endif()
add_test(NAME schema
         COMMAND "${VHTOOL_PYTHON3}" "${CMAKE_CURRENT_SOURCE_DIR}/tests/schema/schema_test.py"
                 "${CMAKE_CURRENT_SOURCE_DIR}/docs/vhtool.schema.json"
                 "${CMAKE_CURRENT_SOURCE_DIR}/examples/vhtool/vhtool.json")
set_tests_properties(schema PROPERTIES LABELS schema TIMEOUT 30)
