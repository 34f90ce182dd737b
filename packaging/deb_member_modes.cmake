# Run by cpack once it has made the .deb. cpack gives the package's three members (debian-binary
# and the control and data archives) the modes of the files it made them from, which the umask
# of whoever builds decides; dpkg-deb gives them 0644. The mode is a field of each member's
# header in the ar container, in ASCII, and is set to that in place.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" size)
    # After the 8-byte "!<arch>\n", each member: a 60-byte header (name 16, time 12, owner 6,
    # group 6, mode 8, size 10, end 2), then its data, padded to an even length.
    set(header 8)
    while(header LESS size)
        math(EXPR at "${header} + 48")
        file(READ "${package}" length OFFSET ${at} LIMIT 10)
        string(STRIP "${length}" length)
        if(NOT length MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at ${header}")
        endif()
        math(EXPR at "${header} + 40")
        execute_process(
            COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=\"$1\" conv=notrunc status=none"
                "${package}" ${at}
            COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR header "${header} + 60 + ${length} + ${length} % 2")
    endwhile()
endforeach()
