# What every Linux cross toolchain shares, for the GNU triplet, Debian's
# multiarch folder, the qemu-user program and the program loader's name that
# the including file sets in CORVANEL_LINUX_TRIPLET, CMAKE_LIBRARY_ARCHITECTURE,
# CORVANEL_QEMU and CORVANEL_LOADER.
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

# The target's C and C++ runtimes come with the cross compiler, under
# /usr/TRIPLET: Debian's mirror cannot always give the target's own libc at
# the build machine's version, which multiarch needs. The programs built here
# name that folder's loader and the folder itself: qemu's -L would serve them too, but it also shows the folder
# to the program as /, where the tool's descriptor-relative walk from the
# root then finds no /tmp. A program's folder is an old-style search path,
# which serves the libraries it loads too (libstdc++ needs libm).
set(corvanel_target_libraries /usr/${CORVANEL_LINUX_TRIPLET}/lib)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--dynamic-linker=${corvanel_target_libraries}/${CORVANEL_LOADER} \
-Wl,--disable-new-dtags,-rpath,${corvanel_target_libraries}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath,${corvanel_target_libraries}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,-rpath,${corvanel_target_libraries}")
# By its full name, for the tests that run it with a PATH of their own.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${CORVANEL_QEMU})
