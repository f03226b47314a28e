"""The package under test is the installed one, complete with its typing,
its version and its licence."""
import re
import sys
from importlib import metadata
from pathlib import Path

import corvanel_encrypt
from conftest import REPOSITORY


def test_comes_from_the_environment_it_was_installed_into():
    assert sys.prefix != sys.base_prefix, "run the tests in the virtual environment that holds the package"
    package = Path(corvanel_encrypt.__file__).resolve().parent
    assert package.is_relative_to(Path(sys.prefix).resolve())
    assert (package / "py.typed").is_file()
    assert (package / "_native.pyi").is_file()


def test_carries_the_projects_version_and_the_mit_licence():
    cmake = (REPOSITORY / "CMakeLists.txt").read_text()
    version = re.search(r"project\(\S+\s+VERSION\s+([0-9.]+)", cmake).group(1)
    assert corvanel_encrypt.__version__ == metadata.version("corvanel_encrypt") == version
    distribution = metadata.distribution("corvanel_encrypt")
    assert distribution.metadata["License"] == "MIT"
    licence = [file for file in distribution.files if file.name == "LICENSE"]
    assert licence and licence[0].read_text() == (REPOSITORY / "LICENSE").read_text()
