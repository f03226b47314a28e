# Cross-compiles for 32-bit Arm with hardware floating point (armhf) Linux with Debian's g++-arm-linux-gnueabihf, whose
# programs run under qemu-user (qemu-arm).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CORVANEL_LINUX_TRIPLET arm-linux-gnueabihf)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CORVANEL_QEMU qemu-arm)
set(CORVANEL_LOADER ld-linux-armhf.so.3)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
