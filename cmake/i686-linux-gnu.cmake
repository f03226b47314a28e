# Cross-compiles for 32-bit x86 (i386) Linux with Debian's g++-i686-linux-gnu, whose
# programs run under qemu-user (qemu-i386).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CORVANEL_LINUX_TRIPLET i686-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CORVANEL_QEMU qemu-i386)
set(CORVANEL_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
