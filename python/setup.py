"""Builds the extension from the library's own C++ sources, so that the
package needs no shared library at run time: the sources and options that
core_sources.txt lists for Linux, as the CMake build takes them, without the
provider's test seam.

In the repository the library is the folder above this one; a source package
carries what the build takes of it (the list, its sources, the headers of
their folders, the top CMakeLists.txt for the version) under library/, so
that it builds on its own."""
import os
import platform
import re
import sysconfig
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup
from setuptools.command.sdist import sdist

HERE = Path(__file__).resolve().parent
PACKED_LIBRARY = HERE / "library"
ROOT = PACKED_LIBRARY if PACKED_LIBRARY.is_dir() else HERE.parent


def listed(*sections):
    lines, section = [], None
    for line in (ROOT / "core_sources.txt").read_text().splitlines():
        if line.startswith("["):
            section = line.strip("[]")
        elif line and not line.startswith("#") and section in sections:
            if not line.startswith("platform/windows/"):
                lines.append(line)
    return lines


def listed_sources():
    return listed("core", "shipped hooks")


def core_options():
    options = listed("options of every linux build")
    compiler = os.environ.get("CC") or sysconfig.get_config_var("CC") or ""
    if "gcc" in compiler and platform.machine() in ("x86_64", "AMD64"):
        options += listed("options of gcc on x86-64 linux")
    return options


def library_sources():
    # setuptools takes sources only relative to this folder.
    return [os.path.relpath(ROOT / source, HERE) for source in listed_sources()]


def include_folders():
    # Each source's folder is a layer's (or its part's) include folder.
    folders = sorted({str((ROOT / source).parent) for source in listed_sources()})
    return [str(ROOT / "include"), *folders]


def library_files():
    """What a source package carries of the library, relative to its top:
    the sources built, every header of their include folders, and the files
    that the build reads besides (the licence is the package's own)."""
    headers = [header.relative_to(ROOT) for folder in include_folders() for header in Path(folder).glob("*.h")]
    return sorted({*map(Path, listed_sources()), *headers, Path("core_sources.txt"), Path("CMakeLists.txt")})


class SourcePackage(sdist):
    """An sdist that carries the library under library/."""

    def make_release_tree(self, base_dir, files):
        # setuptools lists the extension's sources as they are named here,
        # ../ and all, and would copy them beside the tree rather than into it.
        inside = [name for name in files if Path(name).parts[0] != ".."]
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
            sources=[
                "extension/native_module.cpp",
                "extension/python_interruption.cpp",
                "extension/python_streams.cpp",
                "extension/whole_text_sink.cpp",
                "extension/layout_calls.cpp",
                *library_sources(),
            ],
            depends=[
                "extension/python_interruption.h",
                "extension/python_streams.h",
                "extension/whole_text_sink.h",
                "extension/layout_calls.h",
            ],
            include_dirs=include_folders(),
            cxx_std=17,
            define_macros=[("CORVANEL_PACKAGE_VERSION", f'"{VERSION}"')],
            extra_compile_args=["-Wall", "-Wextra", "-Wpedantic", *core_options()],
        )
    ],
)
