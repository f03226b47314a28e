# How other projects find the installed library, and how CPack archives an
# install (the Debian packages come from debian/ instead). CPack packs whatever
# the install rules install, so every part of the project that installs
# something comes along without being named here.
include(CMakePackageConfigHelpers)

set(CORVANEL_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/CorvanelEncrypt)
install(EXPORT CorvanelEncryptTargets
  NAMESPACE CorvanelEncrypt::
  DESTINATION ${CORVANEL_CMAKE_PACKAGE_DIR})
configure_package_config_file(cmake/CorvanelEncryptConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/CorvanelEncryptConfig.cmake
  INSTALL_DESTINATION ${CORVANEL_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/CorvanelEncryptConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/CorvanelEncryptConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/CorvanelEncryptConfigVersion.cmake
  DESTINATION ${CORVANEL_CMAKE_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own place, so it stays right
# under whatever prefix or staging directory the install is given later.
set(CORVANEL_PKGCONFIG_TO_PREFIX /)
cmake_path(RELATIVE_PATH CORVANEL_PKGCONFIG_TO_PREFIX
  BASE_DIRECTORY /${CMAKE_INSTALL_LIBDIR}/pkgconfig)
configure_file(cmake/corvanelencrypt.pc.in corvanelencrypt.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/corvanelencrypt.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The licence travels with every copy, the archives' included.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME corvanel-encrypt)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Password-based encryption of files and text strings")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A shared library with eight C functions that encrypt and decrypt files and\n"
  "NUL-terminated texts with a password, in formats kept for compatibility with\n"
  "existing data: a 40-bit key, no salt and no integrity check.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)
