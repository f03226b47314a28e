# What every Linux cross toolchain shares, for the GNU triplet, Debian's
# multiarch folder and the qemu-user program that the including file sets in
# CORVANEL_LINUX_TRIPLET, CMAKE_LIBRARY_ARCHITECTURE and CORVANEL_QEMU.
# Debian's cross compiler (g++-TRIPLET) builds; the target's libraries come
# from Debian's multiarch packages (libssl-dev:ARCH); qemu-user runs the
# programs built.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CORVANEL_LINUX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CORVANEL_LINUX_TRIPLET}-g++)

# Only the target's own folders: the build machine's libraries and its
# pkg-config files (which FindOpenSSL asks first) are of no use to the target.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)

# The cross compiler's own libraries (libc, libstdc++) are under
# /usr/TRIPLET; the program loader looks there first, then in the target's
# multiarch folders.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CORVANEL_QEMU} -L /usr/${CORVANEL_LINUX_TRIPLET})
