#include "folder_walk.h"

#include "open_folder.h"
#include "tool_messages.h"

namespace {

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The operand's last name, or nothing for one that names no folder of its
// own ("/", ".", ".."): its entries then stand directly under --output-dir.
std::string LastName(std::string operand)
{
    const std::string separators = kPathSeparators;
    while (operand.size() > 1 && separators.find(operand.back()) != std::string::npos) operand.pop_back();
    const std::size_t slash = operand.find_last_of(separators);
    const std::string last = slash == std::string::npos ? operand : operand.substr(slash + 1);
    const bool isSeparator = last.size() == 1 && separators.find(last[0]) != std::string::npos;
    return last == "." || last == ".." || isSeparator || last.empty() ? "" : last;
}

void Skip(const std::string& path, const char* why, BatchTally& tally)
{
    ReportFailure("%s: %s, skipped", path.c_str(), why);
    ++tally.skipped;
}

void Fail(const std::string& path, BatchTally& tally)
{
    ReportSystemFailure(path.c_str());
    ++tally.failed;
}

// The folder open, named path, whose entries go under relative; its folders
// are opened below it without following a link.
void Walk(const OpenFolder& folder, const std::string& path, const std::string& relative,
    std::vector<BatchInput>& inputs, BatchTally& tally)
{
    std::vector<std::string> names;
    if (!folder.Names(names)) {
        Fail(path, tally);
        return;
    }
    for (const std::string& name : names) {
        const std::string entryPath = Joined(path, name);
        EntryKind kind = EntryKind::kOther;
        FileIdentity identity;
        if (!folder.KindOf(name, kind, identity)) {
            Fail(entryPath, tally);
            continue;
        }
        if (kind == EntryKind::kSymbolicLink) {
            Skip(entryPath, "symbolic link", tally);
        } else if (kind == EntryKind::kRegularFile) {
            inputs.push_back({entryPath, Joined(relative, name), true, identity});
        } else if (kind == EntryKind::kOther) {
            Skip(entryPath, "not a regular file", tally);
        } else {
            OpenFolder below;
            if (!below.OpenBelow(folder, name)) {
                Fail(entryPath, tally);
                continue;
            }
            Walk(below, entryPath, Joined(relative, name), inputs, tally);
        }
    }
}

} // namespace

void ListBatchInputs(const std::vector<const char*>& operands, bool recursive,
    std::vector<BatchInput>& inputs, BatchTally& tally)
{
    for (const char* operand : operands) {
        if (!recursive || !IsFolder(operand)) {
            // Opened, and any failure told, as the one INPUT of a run would be.
            inputs.push_back({operand, LastName(operand), false, {}});
            continue;
        }
        OpenFolder folder;
        if (!folder.Open(operand)) {
            Fail(operand, tally);
            continue;
        }
        Walk(folder, operand, LastName(operand), inputs, tally);
    }
}

void ReportTally(const BatchTally& tally)
{
    ReportFailure("%zu done, %zu failed, %zu skipped", tally.done, tally.failed, tally.skipped);
}
