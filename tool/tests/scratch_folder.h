// The tool tests' scratch folder: the suite's TempFolder, its files named as
// a shell joins names, folder / "name".
#pragma once

#include <string>
#include <vector>

#include "scratch_files.h"

class ScratchFolder {
public:
    std::string operator/(const std::string& name) const { return folder_.Path(name); }
    const std::string& Path() const { return folder_.path(); }
    std::vector<std::string> Names() const { return NamesIn(folder_.path()); }

private:
    TempFolder folder_;
};
