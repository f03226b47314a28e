# Cross-compiles for 64-bit Arm (arm64) Linux with Debian's g++-aarch64-linux-gnu, whose
# programs run under qemu-user (qemu-aarch64).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CORVANEL_LINUX_TRIPLET aarch64-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CORVANEL_QEMU qemu-aarch64)
set(CORVANEL_LOADER ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
