"""Builds the extension from the library's own C++ sources, so that the
package needs no shared library at run time. The sources are found by folder:
files may move within the library's folders without a change here."""
import os
import re
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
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


def project_version():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(\S+\s+VERSION\s+([0-9.]+)", cmake).group(1)


ParallelCompile("CORVANEL_BUILD_JOBS", default=6).install()
VERSION = project_version()

setup(
    version=VERSION,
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
