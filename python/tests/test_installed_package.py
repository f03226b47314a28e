"""The package under test is the installed wheel, complete with its typing."""
import sys
from pathlib import Path

import corvanel_encrypt


def test_comes_from_the_environment_it_was_installed_into():
    assert sys.prefix != sys.base_prefix, "run the tests in the virtual environment that holds the wheel"
    package = Path(corvanel_encrypt.__file__).resolve().parent
    assert package.is_relative_to(Path(sys.prefix).resolve())
    assert (package / "py.typed").is_file()
    assert (package / "_native.pyi").is_file()
