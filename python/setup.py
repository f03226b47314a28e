"""Builds the extension from the library's own C++ sources, so that the
package needs no shared library at run time. The sources are found by folder:
files may move within the library's folders without a change here.

In the repository the library is the folder above this one; a source package
carries what the build takes of it (sources, headers, the top CMakeLists.txt
for the version, the licence) under library/, so that it builds on its own."""
import os
import re
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup
from setuptools.command.sdist import sdist

HERE = Path(__file__).resolve().parent
PACKED_LIBRARY = HERE / "library"
ROOT = PACKED_LIBRARY if PACKED_LIBRARY.is_dir() else HERE.parent
# The folders the library is built from, as its CMake build lists them; the
# platform layer is the top of platform/ and, below it, the Linux folder.
LIBRARY_FOLDERS = [ROOT / name for name in ("boundary", "cipher", "stream", "piece")]
PLATFORM = ROOT / "platform"
PLATFORM_FOLDER = PLATFORM / "linux"


def library_sources():
    files = [path for folder in LIBRARY_FOLDERS for path in folder.glob("*.cpp")]
    files += PLATFORM.glob("*.cpp")
    files += PLATFORM_FOLDER.rglob("*.cpp")
    # All of them, the provider's test seam too: the library is built with it
    # and the provider reports its calls there. setuptools takes sources
    # only relative to this folder.
    return sorted(os.path.relpath(path, HERE) for path in files)


def include_folders():
    folders = [*LIBRARY_FOLDERS, PLATFORM]
    folders += sorted({path.parent for path in PLATFORM_FOLDER.rglob("*.h")})
    return [str(ROOT / "include"), *(str(folder) for folder in folders)]


def library_files():
    """What a source package carries of the library, relative to its top:
    the sources built, every header of their include folders, and the files
    that the build reads besides (the licence is the package's own)."""
    sources = [Path(HERE, source).resolve().relative_to(ROOT) for source in library_sources()]
    headers = [header.relative_to(ROOT) for folder in include_folders() for header in Path(folder).glob("*.h")]
    return sorted({*sources, *headers, Path("CMakeLists.txt")})


class SourcePackage(sdist):
    """An sdist that carries the library under library/."""

    def make_release_tree(self, base_dir, files):
        # setuptools lists the extension's sources as they are named here,
        # ../ and all, and would copy them beside the tree rather than into it.
        inside = [name for name in files if not Path(name).parts[0] == ".."]
        super().make_release_tree(base_dir, inside)
        for name in library_files():
            target = Path(base_dir, "library", name)
            self.mkpath(str(target.parent))
            self.copy_file(str(ROOT / name), str(target))


def project_version():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(\S+\s+VERSION\s+([0-9.]+)", cmake).group(1)


ParallelCompile("CORVANEL_BUILD_JOBS", default=6).install()
VERSION = project_version()

setup(
    version=VERSION,
    cmdclass={"sdist": SourcePackage},
    ext_modules=[
        Pybind11Extension(
            "corvanel_encrypt._native",
            sources=["extension/native_module.cpp", *library_sources()],
            include_dirs=include_folders(),
            cxx_std=17,
            define_macros=[("CORVANEL_PACKAGE_VERSION", f'"{VERSION}"')],
            extra_compile_args=["-Wall", "-Wextra", "-Wpedantic"],
        )
    ],
)
