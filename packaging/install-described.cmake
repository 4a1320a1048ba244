# Run at install time (from install(CODE)): fills in the files that name installed paths and
# installs them. CMAKE_INSTALL_PREFIX is the final prefix here; file(INSTALL) adds DESTDIR.
set(BILGEWIND_FULL_GAMESDIR "${CMAKE_INSTALL_PREFIX}/${BILGEWIND_INSTALL_GAMESDIR}")
set(BILGEWIND_FULL_ROOTDIR "${CMAKE_INSTALL_PREFIX}/${BILGEWIND_INSTALL_ROOTDIR}")
set(in "${BILGEWIND_PACKAGING_SOURCE}")
# A folder of its own for each destination, so installations side by side never share one.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(out "${BILGEWIND_PACKAGING_OUT}/${destination}")
configure_file("${in}/captain-bilgewind.desktop.in" "${out}/${BILGEWIND_APP_ID}.desktop" @ONLY)
configure_file("${in}/captain-bilgewind.metainfo.xml.in"
    "${out}/${BILGEWIND_APP_ID}.metainfo.xml" @ONLY)
configure_file("${in}/captain-bilgewind.6.in" "${out}/captain-bilgewind.6" @ONLY)
configure_file("${in}/bilgewind-tool.1.in" "${out}/bilgewind-tool.1" @ONLY)

set(prefix "${CMAKE_INSTALL_PREFIX}")
file(INSTALL "${out}/${BILGEWIND_APP_ID}.desktop"
    DESTINATION "${prefix}/${BILGEWIND_INSTALL_DATADIR}/applications")
file(INSTALL "${out}/${BILGEWIND_APP_ID}.metainfo.xml"
    DESTINATION "${prefix}/${BILGEWIND_INSTALL_DATADIR}/metainfo")
file(INSTALL "${out}/captain-bilgewind.6" DESTINATION "${prefix}/${BILGEWIND_INSTALL_MANDIR}/man6")
file(INSTALL "${out}/bilgewind-tool.1" DESTINATION "${prefix}/${BILGEWIND_INSTALL_MANDIR}/man1")
