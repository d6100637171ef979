# cmake/packaging.cmake -- what cmake --install puts where, and the packages
# cpack makes of it (a .tar.gz and a .deb). Included from the top level once
# every target exists.
#
#   bin/korvite                         the disk builder and inspector
#   share/korvite/web/                  korvite web's runtime: the page, the
#                                       player for the browser, the sound
#   bin/korvite-musicdisk               starts the disk in its data folder
#   libexec/korvite/musicdisk-bare      the player that korvite make builds on
#   share/korvite-musicdisk/            the default disk and its twelve modules
#   share/applications/, share/icons/hicolor/<size>/apps/, share/man/man1/
include(GNUInstallDirs)


set(data_dir ${CMAKE_INSTALL_DATADIR}/korvite-musicdisk)
set(bin_dir ${CMAKE_INSTALL_BINDIR})
file(RELATIVE_PATH data_from_bin /prefix/${bin_dir} /prefix/${data_dir})

install(TARGETS korvite RUNTIME DESTINATION ${bin_dir})
# korvite finds it from its own folder (tools/korvite/CMakeLists.txt).
if(KORVITE_WEB)
    install(DIRECTORY ${KORVITE_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvite/web)
endif()
install(TARGETS musicdisk_bare RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/korvite)

# The launcher finds the data folder from its own place.
configure_file(${PROJECT_SOURCE_DIR}/packaging/korvite-musicdisk.in
    ${PROJECT_BINARY_DIR}/packaging/korvite-musicdisk @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/korvite-musicdisk DESTINATION ${bin_dir})

# The disk in the data folder is made at install time by the installed
# korvite from the installed player (see the script), with the generated
# tunes and the title line of app/title.h.
get_property(disk_title GLOBAL PROPERTY KORVITE_DISK_TITLE)
set(tune_dir ${PROJECT_BINARY_DIR}/tunes)
configure_file(${PROJECT_SOURCE_DIR}/packaging/make_installed_disk.cmake.in
    ${PROJECT_BINARY_DIR}/packaging/make_installed_disk.cmake @ONLY)
install(DIRECTORY DESTINATION ${data_dir})
install(SCRIPT ${PROJECT_BINARY_DIR}/packaging/make_installed_disk.cmake)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/korvite-musicdisk.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${KORVITE_ICON_SIZES})
    install(FILES ${PROJECT_BINARY_DIR}/icons/korvite-musicdisk-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME korvite-musicdisk.png)
endforeach()

# The manual pages, compressed as Debian keeps them.
set(man_pages)
foreach(page korvite korvite-musicdisk)
    set(packed ${PROJECT_BINARY_DIR}/packaging/${page}.1.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/${page}.1 > ${packed}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page}.1
        COMMENT "Compressing the manual page ${page}(1)")
    list(APPEND man_pages ${packed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Last: the folders the installation made are everyone's to enter, as its
# files are everyone's to read, whatever the installing user's umask: CMake
# makes them through it, and cpack would pack them so. Each folder that holds
# an installed file, up to the prefix (with DESTDIR, every one below it), gets
# read and search permission for all where it lacks them.
install(CODE [==[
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

# The packages. The .deb depends on the runtime packages of the libraries the
# programs link (SDL2, libopenmpt, FreeType, giflib, the C++ runtime, as
# dpkg-shlibdeps finds them) and on the DejaVu fonts korvite make draws with.
# The player takes libopenmpt from 0.6.0 on, more than its symbols ask for.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_NAME korvite-musicdisk)
set(CPACK_PACKAGE_VENDOR "the korvite developers")
set(CPACK_PACKAGE_CONTACT "korvite developers <korvite@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "music disk of twelve tracker tunes, and the tool to make your own")
set(CPACK_PACKAGE_DESCRIPTION "A music disk: one program that shows sixteen pictures, plays
twelve Impulse Tracker modules and is driven by clicks on the pictures; the
play time is drawn on every screen. korvite make turns any twelve modules
into such a disk.")
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libopenmpt0 (>= 0.6.0), fonts-dejavu-core, fonts-dejavu-extra")
include(CPack)
