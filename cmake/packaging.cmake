# cmake/packaging.cmake -- what cmake --install puts where, and the packages
# cpack makes of it: a .tar.gz of everything, and one .deb per component.
# Included from the top level once every target exists. Every install rule
# names its component; a rule without one would make a third package.
#
# Component "musicdisk", the package korvite-musicdisk, for listeners:
#   bin/korvite-musicdisk                 starts the disk with its modules
#   libexec/korvite-musicdisk/musicdisk   the default disk, made at build time
#   share/korvite-musicdisk/              its twelve modules
#   share/applications/, share/icons/hicolor/<size>/apps/,
#   share/man/man1/korvite-musicdisk.1.gz
# Component "korvite", the package korvite, for disk makers:
#   bin/korvite                           the disk builder and inspector
#   libexec/korvite/musicdisk-bare        the player that korvite make builds on
#   share/korvite/web/                    korvite web's runtime: the page, the
#                                         player for the browser, the sound
#   share/man/man1/korvite.1.gz
# Both: share/doc/<package>/copyright and changelog.gz.
include(GNUInstallDirs)

set(bin_dir ${CMAKE_INSTALL_BINDIR})
set(disk_dir ${CMAKE_INSTALL_LIBEXECDIR}/korvite-musicdisk)
set(module_dir ${CMAKE_INSTALL_DATADIR}/korvite-musicdisk)
set(listener_package korvite-musicdisk)
set(maker_package korvite)
set(maintainer "korvite developers <korvite@example.invalid>")

# --- The programs as the packages carry them --------------------------------
# Stripped at build time as Debian strips (symbols, debugging information and
# the compiler's notes), so that installing needs no tool and the listener's
# disk is built on exactly the player that the maker's package holds.
set(stripped_player ${PROJECT_BINARY_DIR}/packaging/musicdisk-bare)
set(stripped_korvite ${PROJECT_BINARY_DIR}/packaging/korvite)
foreach(target korvite musicdisk_bare)
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/${name}
        COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
            -o ${PROJECT_BINARY_DIR}/packaging/${name} $<TARGET_FILE:${target}>
        DEPENDS ${target}
        COMMENT "Stripping ${name} for the packages"
        VERBATIM)
endforeach()

# --- The listener's disk ---------------------------------------------------
# Made at build time: the default disk's pictures packed onto the stripped
# player, which already carries the default title line.
get_property(disk_pictures GLOBAL PROPERTY KORVITE_DISK_PICTURES)
set(packaged_disk ${PROJECT_BINARY_DIR}/packaging/musicdisk)
add_custom_command(OUTPUT ${packaged_disk}
    COMMAND korvite pack --onto ${stripped_player} ${packaged_disk} ${disk_pictures}
    DEPENDS korvite ${stripped_player} ${disk_pictures}
    COMMENT "Making the packaged disk: packaging/musicdisk"
    VERBATIM)
add_custom_target(packaged_programs ALL DEPENDS ${packaged_disk} ${stripped_korvite})
add_dependencies(packaged_programs musicdisk)

install(PROGRAMS ${packaged_disk} DESTINATION ${disk_dir} COMPONENT musicdisk)
set(tunes)
foreach(n 01 02 03 04 05 06 07 08 09 10 11 12)
    list(APPEND tunes ${PROJECT_BINARY_DIR}/tunes/tune${n}.it)
endforeach()
install(FILES ${tunes} DESTINATION ${module_dir} COMPONENT musicdisk)

# The launcher finds the modules' folder and the disk from its own place.
file(RELATIVE_PATH modules_from_bin /prefix/${bin_dir} /prefix/${module_dir})
file(RELATIVE_PATH disk_from_bin /prefix/${bin_dir} /prefix/${disk_dir}/musicdisk)
configure_file(${PROJECT_SOURCE_DIR}/packaging/korvite-musicdisk.in
    ${PROJECT_BINARY_DIR}/packaging/korvite-musicdisk @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/korvite-musicdisk DESTINATION ${bin_dir}
    COMPONENT musicdisk)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/korvite-musicdisk.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT musicdisk)
foreach(size ${KORVITE_ICON_SIZES})
    install(FILES ${PROJECT_BINARY_DIR}/icons/korvite-musicdisk-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME korvite-musicdisk.png COMPONENT musicdisk)
endforeach()

# --- The disk maker's tool -------------------------------------------------
install(PROGRAMS ${stripped_korvite} DESTINATION ${bin_dir} COMPONENT korvite)
install(PROGRAMS ${stripped_player} DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/korvite
    COMPONENT korvite)
# The web runtime that korvite web writes out; korvite finds it from its own
# folder (tools/korvite/CMakeLists.txt).
if(KORVITE_WEB)
    install(FILES ${KORVITE_WEB_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/korvite/web
        COMPONENT korvite)
endif()

# --- Manual pages and the packages' documents ------------------------------
# Compressed as Debian keeps them (gzip -9n: no name, no time stamp).
function(gzip_for_debian source packed)
    add_custom_command(OUTPUT ${packed}
        COMMAND gzip -9n -c ${source} > ${packed}
        DEPENDS ${source}
        COMMENT "Compressing ${source}")
endfunction()

set(man_pages)
foreach(page korvite korvite-musicdisk)
    set(packed ${PROJECT_BINARY_DIR}/packaging/${page}.1.gz)
    gzip_for_debian(${PROJECT_SOURCE_DIR}/packaging/${page}.1 ${packed})
    list(APPEND man_pages ${packed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${PROJECT_BINARY_DIR}/packaging/korvite-musicdisk.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT musicdisk)
install(FILES ${PROJECT_BINARY_DIR}/packaging/korvite.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT korvite)

# The copyright file in Debian's machine-readable form, its licence text taken
# from LICENSE (one space in front of each line, "." for a blank one), and the
# changelog: the same two in each package's folder of documents.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Permission is hereby granted.*SOFTWARE\\." licence_text "${licence}")
if(NOT licence_text)
    message(FATAL_ERROR "LICENSE holds no MIT licence text")
endif()
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
# With the web runtime, what its sound carries: libopenmpt and its licence.
set(web_copyright "")
if(KORVITE_WEB)
    file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright-web.in web_copyright)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/packaging/copyright-web.in)
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
    ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
    ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
gzip_for_debian(${PROJECT_BINARY_DIR}/packaging/changelog
    ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
foreach(component musicdisk korvite)
    if(component STREQUAL "musicdisk")
        set(package ${listener_package})
    else()
        set(package ${maker_package})
    endif()
    install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright
        ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# Last, in every component: the folders the installation made are everyone's
# to enter, as its files are everyone's to read, whatever the installing
# user's umask: CMake makes them through it, and cpack would pack them so.
# Each folder that holds an installed file, up to the prefix (with DESTDIR,
# every one below it), gets read and search permission for all where it lacks
# them.
set(open_folders [==[
    set(top "${CMAKE_INSTALL_PREFIX}")
    if(NOT "$ENV{DESTDIR}" STREQUAL "")
        set(top "/")
    endif()
    set(folders)
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        cmake_path(GET file PARENT_PATH folder)
        cmake_path(IS_PREFIX top "${folder}" NORMALIZE inside)
        while(inside AND NOT folder STREQUAL "/")
            list(APPEND folders "$ENV{DESTDIR}${folder}")
            if(folder STREQUAL top)
                break()
            endif()
            cmake_path(GET folder PARENT_PATH folder)
            cmake_path(IS_PREFIX top "${folder}" NORMALIZE inside)
        endwhile()
    endforeach()
    if(folders)
        list(REMOVE_DUPLICATES folders)
        execute_process(COMMAND find ${folders} -maxdepth 0 -type d ! -perm -055
            -exec chmod go+rx {} + RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(WARNING "not every installed folder could be opened to all")
        endif()
    endif()
]==])
foreach(component musicdisk korvite)
    install(CODE "${open_folders}" COMPONENT ${component})
endforeach()

# --- The packages ----------------------------------------------------------
# Each .deb depends on the runtime packages of the libraries its programs
# link, as dpkg-shlibdeps finds them, each once; the tool also on the DejaVu
# fonts korvite make draws with. The .tar.gz holds both components in one tree.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_NAME korvite-musicdisk)
set(CPACK_PACKAGE_VENDOR "the korvite developers")
set(CPACK_PACKAGE_CONTACT ${maintainer})
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE korvite)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The first line of a description is its synopsis.
set(CPACK_DEBIAN_MUSICDISK_PACKAGE_NAME ${listener_package})
set(CPACK_DEBIAN_MUSICDISK_DESCRIPTION "music disk of twelve tracker tunes with a picture for each
One program that shows sixteen pictures, plays twelve Impulse Tracker
modules and is driven by clicks on the pictures; the play time is drawn on
every screen. It starts from the desktop's menu or as korvite-musicdisk.")
set(CPACK_DEBIAN_KORVITE_PACKAGE_NAME ${maker_package})
set(CPACK_DEBIAN_KORVITE_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_KORVITE_DESCRIPTION "tool to make music disks of your own twelve tracker modules
korvite make turns any twelve modules into a music disk: one program that
shows pictures drawn for the modules, plays them and is driven by clicks on
the pictures. korvite fit, pack, check and show let a disk maker put
pictures of their own on the disk, see each screen as listeners will, and
check the disk before it ships.")
include(CPack)
