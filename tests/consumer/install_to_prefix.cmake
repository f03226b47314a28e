# Installs BUILD_DIR into an empty PREFIX: files left from an earlier run
# would hide a file that the install rules no longer install.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} COMMAND_ERROR_IS_FATAL ANY)
