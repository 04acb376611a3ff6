# Install layout: the program and its Samples folder side by side in a folder of their own, since the
# program finds its samples beside its real executable, and a link to it on the PATH.
set(QUILLORY_PROGRAM_DIR lib/quillory)
set(QUILLORY_APP_ID example.quillory.Quillory)
set(QUILLORY_RELEASE_DATE 2026-12-13)

install(TARGETS quillory RUNTIME DESTINATION ${QUILLORY_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Samples/ DESTINATION ${QUILLORY_PROGRAM_DIR}/Samples)
# A relative link, so the tree works wherever it is unpacked.
install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${QUILLORY_PROGRAM_DIR}/quillory \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/quillory\" SYMBOLIC)
    message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/quillory -> ../${QUILLORY_PROGRAM_DIR}/quillory\")
")

# The desktop's view of the program: menu entry, icon, software-centre metadata.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QUILLORY_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QUILLORY_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/icons/hicolor DESTINATION share/icons)

# The manual page, with the version filled in and compressed as Debian keeps them.
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillory.1.in ${CMAKE_BINARY_DIR}/quillory.1 @ONLY)
execute_process(COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/quillory.1 COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/quillory.1.gz DESTINATION share/man/man1)
# Help and About send the reader here; the pictures are the README's own.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/quillory)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION share/doc/quillory/docs)

# `cpack -G DEB` after the build: installing never rebuilds (the program is built by then; the
# benchmarks and tests are not part of the package).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillory)
set(CPACK_PACKAGE_VENDOR Halvorn)
set(CPACK_PACKAGE_CONTACT "Halvorn <support@quillory.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gather files and print or export one listing of their names and contents")
# The long description, wrapped as dpkg shows it.
set(CPACK_PACKAGE_DESCRIPTION [[
Quillory gathers files (picked in a dialog, every file of one extension in a
folder tree, dropped on the window) and whole folder trees filtered by
extension, thins the list by a text, and prints or exports a listing of those
files, each introduced by its path or name and optionally followed by its
contents.
Printed pages and PDF files name the file each page shows at its head and
number the pages; Markdown files give each file a heading and its contents a
fenced code block. The listing also goes to a plain text file, an RTF file, a
word-processor document or a spreadsheet, or as Markdown to the clipboard.
The same program exports without a window, for scripts.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Halvorn <support@quillory.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.quillory.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printed and PDF listings are set in DejaVu, loaded from its files.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# Opening a folder or a web page goes through xdg-open (without it the samples folder is named in a
# box instead of opened); Chinese and Japanese in a listing print with the fallback font (DejaVu
# has none of their characters).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-droid-fallback")
include(CPack)
