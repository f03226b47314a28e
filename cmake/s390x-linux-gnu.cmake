# Cross-compiles for big-endian 64-bit IBM Z (s390x) Linux with Debian's g++-s390x-linux-gnu, whose
# programs run under qemu-user (qemu-s390x).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CORVANEL_LINUX_TRIPLET s390x-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CORVANEL_QEMU qemu-s390x)
set(CORVANEL_LOADER ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
