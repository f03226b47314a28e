# Cross-compiles for little-endian 64-bit POWER (ppc64el) Linux with Debian's g++-powerpc64le-linux-gnu, whose
# programs run under qemu-user (qemu-ppc64le).
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CORVANEL_LINUX_TRIPLET powerpc64le-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE powerpc64le-linux-gnu)
set(CORVANEL_QEMU qemu-ppc64le)
set(CORVANEL_LOADER ld64.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
