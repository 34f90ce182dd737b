# The programs and Python modules that only the tests use. Building the program, its package and
# its benchmarks needs none of them, so they are looked for here, never REQUIRED: a test whose
# tool is missing is still defined, and CTest reports it skipped, with the reason in its
# output, never passed. Included from tests/CMakeLists.txt, so any folder it adds (windows/, a
# new one) calls these too.
#
#   korvella_test_tool(<tool> PACKAGE <package> [PROGRAM <program>] [PATHS <folder>...])
#   korvella_test_tool(<tool> PACKAGE <package> PYTHON_MODULE <module>)
#   korvella_test_tool(<tool> PACKAGE <package> FILE PATHS <folder>...)
# names a tool: a program (found on the PATH or in PATHS; its full path is then
# ${KORVELLA_TOOL_<tool>}), a module of Debian's python3, or a file of that name in one of the
# PATHS (a font's), and the Debian package that brings it. Declare each tool once, before the
# tests that need it.
#
#   korvella_test(NAME <test> [NEEDS_DISPLAY] [NEEDS <tool>...] COMMAND <command> [<argument>...])
# is add_test with the tools the test needs. Where one is missing the test's command is a
# stand-in that prints "skipped: needs <tool> (<package>), which ..." and exits with the test's
# SKIP_RETURN_CODE. Properties set on the test afterwards apply to the stand-in alike.
# NEEDS_DISPLAY: the test shows windows on the X display that DISPLAY names, which only the run
# can tell: where DISPLAY is unset, or names a local display that nothing listens at, the test
# prints "skipped: needs an X display, ..." and exits with SKIP_RETURN_CODE instead.
#
# KORVELLA_REQUIRE_TEST_TOOLS (./scripts/test sets it) makes a missing tool a configure error,
# except for tools whose package is in KORVELLA_UNAVAILABLE_PACKAGES: those the release's archive
# has no package for, which ./scripts/test finds out and passes on.
option(KORVELLA_REQUIRE_TEST_TOOLS "Fail to configure where a test's tool is missing" OFF)
set(KORVELLA_UNAVAILABLE_PACKAGES "" CACHE STRING
    "Packages of test tools that this release's archive lacks: their tests are skipped")
set(KORVELLA_UNAVAILABLE_RELEASE "" CACHE STRING "The release whose archive lacks them")

# The stand-in's exit code, which nothing the tests run exits with.
set(korvella_skip_code 77)
# Runs a test that needs the X display, or says why it cannot: with_display.sh CODE SAID COMMAND...
set(korvella_with_display ${CMAKE_CURRENT_LIST_DIR}/with_display.sh)
# The tests left out, a line each: its name, a tab and why. ./scripts/test names them.
set(korvella_skipped_tests ${CMAKE_BINARY_DIR}/skipped_tests)
file(WRITE ${korvella_skipped_tests} "")

function(korvella_test_tool tool)
    cmake_parse_arguments(PARSE_ARGV 1 arg "FILE" "PACKAGE;PROGRAM;PYTHON_MODULE" "PATHS")
    if(NOT arg_PACKAGE)
        message(FATAL_ERROR "korvella_test_tool(${tool}) names no PACKAGE")
    endif()
    set(found FALSE)
    # A path found at an earlier configure whose package has been removed since.
    if(KORVELLA_TOOL_${tool} AND NOT EXISTS "${KORVELLA_TOOL_${tool}}")
        unset(KORVELLA_TOOL_${tool} CACHE)
    endif()
    if(arg_PYTHON_MODULE)
        # Debian's own python3, the one its python3-* packages install for.
        execute_process(COMMAND /usr/bin/python3 -c "import ${arg_PYTHON_MODULE}"
            RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
        if(status EQUAL 0)
            set(found TRUE)
        endif()
    elseif(arg_FILE)
        find_file(KORVELLA_TOOL_${tool} ${tool} PATHS ${arg_PATHS} NO_DEFAULT_PATH)
        if(KORVELLA_TOOL_${tool})
            set(found TRUE)
        else()
            unset(KORVELLA_TOOL_${tool} CACHE)
        endif()
    else()
        if(NOT arg_PROGRAM)
            set(arg_PROGRAM ${tool})
        endif()
        find_program(KORVELLA_TOOL_${tool} ${arg_PROGRAM} PATHS ${arg_PATHS})
        if(KORVELLA_TOOL_${tool})
            set(found TRUE)
        else()
            # Looked for again at the next configure, once the package is installed.
            unset(KORVELLA_TOOL_${tool} CACHE)
        endif()
    endif()
    set_property(GLOBAL PROPERTY korvella_tool_${tool}_package ${arg_PACKAGE})
    set_property(GLOBAL PROPERTY korvella_tool_${tool}_found ${found})
endfunction()

function(korvella_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "NEEDS_DISPLAY" "NAME" "NEEDS;COMMAND")
    set(missing)
    foreach(tool IN LISTS arg_NEEDS)
        get_property(declared GLOBAL PROPERTY korvella_tool_${tool}_found SET)
        if(NOT declared)
            message(FATAL_ERROR "test ${arg_NAME} needs ${tool}, which no korvella_test_tool names")
        endif()
        get_property(found GLOBAL PROPERTY korvella_tool_${tool}_found)
        if(found)
            continue()
        endif()
        get_property(package GLOBAL PROPERTY korvella_tool_${tool}_package)
        if(package IN_LIST KORVELLA_UNAVAILABLE_PACKAGES)
            set(release "this release")
            if(KORVELLA_UNAVAILABLE_RELEASE)
                set(release "Debian ${KORVELLA_UNAVAILABLE_RELEASE}")
            endif()
            list(APPEND missing "${tool} (${package}), which ${release}'s archive lacks")
        elseif(KORVELLA_REQUIRE_TEST_TOOLS)
            message(FATAL_ERROR "test ${arg_NAME} needs ${tool}, from the package ${package}, "
                "which is not installed")
        else()
            list(APPEND missing "${tool} (${package}), which is not installed")
        endif()
    endforeach()
    if(NOT missing)
        if(NOT arg_NEEDS_DISPLAY)
            add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
            return()
        endif()
        # Where every tool is required, so is the display: no skip, a failure that says why.
        set(code ${korvella_skip_code})
        set(said "skipped: needs")
        if(KORVELLA_REQUIRE_TEST_TOOLS)
            set(code 1)
            set(said "needs")
        endif()
        add_test(NAME ${arg_NAME} COMMAND /bin/sh ${korvella_with_display} ${code} "${said}"
            ${arg_COMMAND})
        if(NOT KORVELLA_REQUIRE_TEST_TOOLS)
            set_tests_properties(${arg_NAME} PROPERTIES SKIP_RETURN_CODE ${korvella_skip_code})
        endif()
        return()
    endif()
    list(JOIN missing "; " reason)
    message(STATUS "Skipping ${arg_NAME}: needs ${reason}")
    file(APPEND ${korvella_skipped_tests} "${arg_NAME}\tneeds ${reason}\n")
    add_test(NAME ${arg_NAME}
        COMMAND /bin/sh -c "echo \"skipped: needs $1\"; exit ${korvella_skip_code}" sh "${reason}")
    set_tests_properties(${arg_NAME} PROPERTIES SKIP_RETURN_CODE ${korvella_skip_code})
endfunction()
