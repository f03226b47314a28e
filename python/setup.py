"""Builds the extension from the library's own C++ sources, so that the
package needs no shared library at run time: the sources that
core_sources.txt lists for Linux, as the CMake build takes them, without the
provider's test seam."""
import os
import re
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
SECTIONS = ("core", "shipped provider hook")


def listed_sources():
    sources, section = [], None
    for line in (ROOT / "core_sources.txt").read_text().splitlines():
        if line.startswith("["):
            section = line.strip("[]")
        elif line and not line.startswith("#") and section in SECTIONS:
            if not line.startswith("platform/windows/"):
                sources.append(line)
    return sources


def library_sources():
    # setuptools takes sources only relative to this folder.
    return [os.path.relpath(ROOT / source, HERE) for source in listed_sources()]


def include_folders():
    # Each source's folder is a layer's (or its part's) include folder.
    folders = sorted({str((ROOT / source).parent) for source in listed_sources()})
    return [str(ROOT / "include"), *folders]


def project_version():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(\S+\s+VERSION\s+([0-9.]+)", cmake).group(1)


ParallelCompile("CORVANEL_BUILD_JOBS", default=6).install()

setup(
    version=project_version(),
    ext_modules=[
        Pybind11Extension(
            "corvanel_encrypt._native",
            sources=["extension/native_module.cpp", *library_sources()],
            include_dirs=include_folders(),
            cxx_std=17,
            extra_compile_args=["-Wall", "-Wextra", "-Wpedantic"],
        )
    ],
)
