# Checks the icon font against its list and the QML against the list (cmake -P, any platform):
#  - MaterialIcons-Subset.ttf was made from icon-names.txt as it is now (the fingerprint that
#    tools/make_icon_font.sh writes into the font's name table);
#  - every icon name the QML gives an Icon is in icon-names.txt.
# An icon name is a literal ("close", 'close', both sides of a ?: choice) given to `name:` inside
# an Icon, or to a property called `icon`, `iconName` or ending in `Icon` (leadingIcon, ...),
# which widgets hand on to an Icon. Names built at run time are not seen here.
#
#   cmake -DQML_DIR=<dir> -DNAMES_FILE=<icon-names.txt> -DFONT_FILE=<subset.ttf>
#         [-DSTAMP=<file written on success>] -P check_icon_names.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var QML_DIR NAMES_FILE FONT_FILE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "check_icon_names: ${var} is not set")
    endif()
endforeach()

# The list, in file order (any line ending).
file(STRINGS "${NAMES_FILE}" raw_names)
set(names)
foreach(line IN LISTS raw_names)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    list(APPEND names "${line}")
endforeach()

# The font's fingerprint of the list it was made from.
string(JOIN "\n" joined ${names})
string(SHA256 expected "${joined}")
file(STRINGS "${FONT_FILE}" marks REGEX "kovalinth-icon-names sha256:[0-9a-f]+")
set(found "")
foreach(mark IN LISTS marks)
    if(mark MATCHES "kovalinth-icon-names sha256:([0-9a-f]+)")
        set(found "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT found STREQUAL expected)
    message(FATAL_ERROR
        "The icon font ${FONT_FILE} was not made from the icon list ${NAMES_FILE} as it is now.\n"
        "Run tools/make_icon_font.sh (needs fontTools) and commit the font with the list.")
endif()

# The names the QML uses.
file(GLOB_RECURSE qml_files "${QML_DIR}/*.qml")
set(problems "")
foreach(qml IN LISTS qml_files)
    file(READ "${qml}" content)
    # One list element per line: take out what CMake lists treat specially.
    string(REPLACE "\\" "/" content "${content}")
    string(REPLACE ";" "," content "${content}")
    string(REPLACE "[" "(" content "${content}")
    string(REPLACE "]" ")" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")

    set(stack "")  # the element types around the current line, innermost last
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REGEX REPLACE "(^|[ \t])//.*$" "" line "${line}")

        string(REGEX MATCHALL "{" opens "${line}")
        string(REGEX MATCHALL "}" closes "${line}")
        list(LENGTH opens open_count)
        list(LENGTH closes close_count)
        if(open_count GREATER 0)
            set(type "-")
            if(line MATCHES "([A-Z][A-Za-z0-9_]*)[ \t]*{")
                set(type "${CMAKE_MATCH_1}")
            endif()
            list(APPEND stack "${type}")
            math(EXPR open_count "${open_count} - 1")
            while(open_count GREATER 0)
                list(APPEND stack "-")
                math(EXPR open_count "${open_count} - 1")
            endwhile()
        endif()

        set(inner "")
        if(stack)
            list(GET stack -1 inner)
        endif()
        # Each property that carries an icon, with its value up to the end of the statement.
        set(values "")
        if(inner STREQUAL "Icon")
            string(REGEX MATCHALL "(^|[^A-Za-z0-9_.])name[ \t]*:[^,}]*" values "${line}")
        endif()
        string(REGEX MATCHALL "(^|[^A-Za-z0-9_.])([A-Za-z0-9_]*Icon|icon|iconName)[ \t]*:[^,}]*"
               more "${line}")
        list(APPEND values ${more})
        foreach(value IN LISTS values)
            string(FIND "${value}" ":" colon)
            math(EXPR colon "${colon} + 1")
            string(SUBSTRING "${value}" ${colon} -1 value)
            string(REGEX MATCHALL "[+]?[ \t]*(\"[a-z0-9_]+\"|'[a-z0-9_]+')[ \t]*[+]?" literals
                   "${value}")
            foreach(literal IN LISTS literals)
                if(literal MATCHES "[+]")
                    continue()  # part of a name built at run time
                endif()
                string(REGEX REPLACE "[ \t\"']" "" name "${literal}")
                if(NOT name IN_LIST names)
                    string(APPEND problems "  ${qml}:${number}: \"${name}\"\n")
                endif()
            endforeach()
        endforeach()

        while(close_count GREATER 0 AND stack)
            list(POP_BACK stack)
            math(EXPR close_count "${close_count} - 1")
        endwhile()
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR
        "Icons used in QML but not in the icon font (${NAMES_FILE}):\n${problems}"
        "Add each name to the list and run tools/make_icon_font.sh.")
endif()

if(DEFINED STAMP)
    file(WRITE "${STAMP}" "${expected}\n")
endif()
